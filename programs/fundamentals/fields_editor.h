// The " Fundamental Fields " editor: the field list of FFIELDS.IDX and
// FDESC.IDX edited one line at a time, with its loads, catalogues and
// deletions, written when the editor is left.
#pragma once

// Runs the editor to its end and writes the files. Without readable
// fundamental parameters: message 64, nothing shown or written.
void fund_fields_editor();
