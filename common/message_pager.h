// The program's message file and the help pager.
#pragma once
#include <cstdint>
#include <string_view>

// The message file that msg_show(0) opens ("VEDIVU3.MSG" unless set).
void msg_set_file(std::string_view name);

// n = 0: open the file (0; -1 missing, no dialog; 1 after the file error
// dialog). n = -1: close it. n > 0: show message n in its window with
// paging (0), or n at once when no file is open.
int16_t msg_show(int n);
