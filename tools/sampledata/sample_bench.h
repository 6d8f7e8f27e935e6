// A generated working directory for a benchmark run.
#pragma once

#include "tools/sampledata/sample_data.h"

// Generates the sample into a new directory under /tmp (setting o.dir),
// enters it headless (its screen log beside it) with its system parameters
// read, and removes it at exit. A failure aborts the run.
void sd_enter_bench_directory(SampleOptions& o);
