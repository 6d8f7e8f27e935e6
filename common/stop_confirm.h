// The stop confirmation that long updates call between steps.
#pragma once
#include <cstdint>

// 0 at once when no ESC was waiting (a waiting other key is taken); else asks
// whether to stop: 1 only for 'Y' or 'y'. In a batch run it waits at most 60
// seconds and no key means 0.
int16_t msg_confirm_stop();
