// The single whole-screen save that the menus keep around a choice's function.
#pragma once

// Saves rows 0-24, columns 0-79 (the buffer is allocated on first use).
void menu_save_screen();
// Restores the saved screen and frees the buffer; nothing without a save. 0.
int menu_restore_screen();
