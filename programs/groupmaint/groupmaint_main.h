// The group maintenance program's entry: the command line, the five
// functions by code, and the way back to the menu.
#pragma once

constexpr int FC_GROUP_LIST = 544, FC_REORGANIZE_GROUP_LIST = 640,
              FC_COMPUTE_GROUP_INDICES = 672, FC_COMPUTE_ACCESS_INDEX = 688,
              FC_SET_RS_INDICATORS = 720;

// Runs the function of argv[2] in mode 'T' and chains to QRM with
// "<mode> <code> 0"; a command line without the mode 'T' and a code gets the
// start-up line. Returns the exit code when the chain did not start.
int groupmaint_main(int argc, char** argv);
