// The " Fundamental Parameters " screen: the active service, the master
// sector, the rating report codes and the scan file import settings,
// stored in FPARMS.IDX and the service number of the communication
// settings.
#pragma once
#include <string_view>

// Runs the screen to its end and stores what it shows; every way out
// stores. Without readable communication settings: message 89, nothing
// shown or stored.
void fund_parameters_screen();

// The Delete Tag List dialog for <name>.LST in the ticker data directory
// (message 91 when there is none); the answer starts as 'Y'.
void fund_delete_tag_list(std::string_view name);
