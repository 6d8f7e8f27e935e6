// The Fix Data for Stock Split and Mutual Fund Distribution screen.
#pragma once

// The screen until ESC: flag 0 splits, 1 distributions.
void px_split_distribution_screen(int distribution);
