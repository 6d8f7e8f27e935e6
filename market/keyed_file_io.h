// Block and record transfers of the keyed record files, and the open check.
// One thin layer so the engine does not care how the file layer spells them.
#pragma once
#include <cstdint>
#include <string>

// Record n (from 1) of `size` bytes: bytes read (fewer at the end, 0 past it),
// -1 after a read failure.
int kfio_read_record(int handle, int number, int size, uint8_t* buffer);
// 0, or the error code after a failed write (the dialog already shown).
int kfio_write_record(int handle, int number, int size, const uint8_t* buffer);
// 0 for a usable handle, else the open check's result after its dialog.
int kfio_check_open(int handle, const std::string& path);
// 0 when closed, 1 after the close error dialog.
int kfio_close(int handle);
// Size of the open file in bytes (0 when unknown).
long kfio_file_size(int handle);
