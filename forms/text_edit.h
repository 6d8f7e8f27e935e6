// Small edits of zero-terminated texts used by the entry screens: cutting,
// blanking, deleting, copying a prefix, filling and right alignment. Each
// returns the count of characters handled or a negative code for a bad
// argument.
#pragma once

// Removes the first n characters; -1 n < 0.
int txt_delete_front(int n, char* text);
// Removes the last n characters; -1 n < 0.
int txt_cut_end(int n, char* text);
// Blanks the last n characters; -2 n < 0.
int txt_blank_end(int n, char* text);
// Removes n characters at the position; -2 position < 0, -1 n < 0,
// -3 position past the end.
int txt_delete_at(int position, int n, char* text);
// 1 when the text is empty (or missing), else 0.
int txt_is_empty(const char* text);
// At most n characters, terminated; -1 n < 0, -2 size <= 0, -3 n > size - 1.
int txt_copy_prefix(const char* source, char* destination, int n, int size);
// n copies of the character over the text from the position, never at or
// past index size - 1; -4 n outside 0-4999, else as txt_overwrite.
int txt_fill_at(char character, char* text, int position, int n, int size);
// The source without trailing blanks right-aligned in width characters
// (destination of width + 1 bytes), blanks on the left: 1 when it does not
// fit (its last width characters kept), else 0.
int txt_right_align_into(char* destination, const char* source, int width);
