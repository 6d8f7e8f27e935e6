// The menu stand-in's table of the functions whose programs are built.
#pragma once

struct MenuFunction {
  const char* program;  // DOS file name the chain starts
  int code;             // function code passed with mode 'T'
  const char* title;
};

extern const MenuFunction kMenuFunctions[];
extern const int kMenuFunctionCount;
