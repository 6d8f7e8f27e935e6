// QRMMOD3A, the group and sector report program: from the menu it shows one
// report (computing the table first when there is none); in a report batch
// it computes the daily or weekly table or prints the requested reports.
#pragma once

// The whole run; returns the exit code after the chain could not be made.
int groupreports_main(int argc, char** argv);
