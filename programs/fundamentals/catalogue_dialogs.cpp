// Pick lists, the criteria code prompt and the field name check.
#include "programs/fundamentals/catalogue_dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "forms/entry_field.h"
#include "programs/fundamentals/field_catalogues.h"
#include "programs/fundamentals/fund_fields.h"
#include "programs/fundamentals/fund_screen.h"

namespace {

// As characters 73 and 81 are also 'I' and 'Q', so the paging keys are compared only when
// fld_edit_field has returned 1; Esc is compared on the other path.
constexpr int16_t kPgUp = 73, kPgDn = 81, kEsc = 27;

// Position, name and description of one pick-list entry.
void write_entry(int row, int column, int number, const FundCatalogueEntry& e) {
  char text[16];
  // The number is padded to two places, so 7 gives "7 .)" and 12 gives "12.)". The two is a
  // minimum: 207 gives "207.)", five characters, which still leaves a gap before the name at
  // column + 6.
  std::snprintf(text, sizeof text, "%-2s.)", std::to_string(number).c_str());
  fund_label(row, column, text);
  fund_value(row, column + 6, e.name);
  fund_value(row, column + 19, e.description);
}

// The minimum is 1 for each caller because the lists count from 1. The width includes the
// terminating zero: 3 for the two digits of "20", 4 for "207".
EntryField number_field(int row, int column, int width, const char* maximum, int help, const char* prompt) {
  EntryField f;
  f.row = static_cast<int16_t>(row);
  f.column = static_cast<int16_t>(column);
  f.type = 'I';
  f.width = static_cast<uint16_t>(width);
  f.minimum = "1";
  f.maximum = maximum;
  f.help = static_cast<int16_t>(help);
  f.prompt = prompt;
  return f;
}

void headings() {
  fund_label(4, 13, "field name   description ");
  fund_label(4, 47, "field name   description");
}

void draw_prosearch_page(int page) {
  // Pages differ in length, so all entry rows are blanked first; otherwise entries of a longer
  // page would stay below a shorter one. The 68 cells cover columns 7 to 74.
  for (int row = 6; row <= 19; ++row) fund_label(row, 7, std::string(68, ' '));
  for (int g = 0; g < kProSearchPickGroupCount; ++g) {
    const ProSearchPickGroup& group = kProSearchPickGroups[g];
    if (group.page != page) continue;
    const int column = group.right ? 41 : 7;
    // A negative row in the table means the default, row 6. A heading overrides this: heading on
    // row 6, rule on row 7, entries from row 8.
    int row = group.first_entry_row >= 0 ? group.first_entry_row : 6;
    if (group.heading) {
      const int heading_row = group.heading_row >= 0 ? group.heading_row : 6;
      fund_label(heading_row, column, group.heading);
      fund_label(heading_row + 1, column, std::string(30, '\xC4'));
      row = heading_row + 2;
    }
    // A group ends at its first zero code or after 13 entries. The code itself is the index into
    // kProSearchFields, while the number shown is the group's first position plus the offset.
    for (int i = 0; i < 13 && group.codes[i]; ++i)
      write_entry(row + i, column, group.first_position + i, kProSearchFields[group.codes[i]]);
  }
}

// Pages run from 0 to 9, so the first page offers no PgUp and the last no PgDn.
const char* page_prompt(int page) {
  if (page == 0) return "Enter number of ProSearch field, PgDn, F1 for help, or Esc..";
  if (page == 9) return "Enter number of ProSearch field, PgUp, F1 for help, or Esc..";
  return "Enter number of ProSearch field, PgUp, PgDn, F1 for help, or Esc..";
}

}  // namespace

int fund_pick_builtin_field(std::string& name, std::string& description) {
  FundWindow w;
  fund_window_open(w, 5, 2, 75, 21, " ORV Fundamental Fields ");
  headings();
  // Ten entries go in each column: index 12 lands on row 8 of the right column with number 13.
  for (int i = 0; i < kBuiltinFieldCount; ++i)
    write_entry(6 + i % 10, i < 10 ? 7 : 41, i + 1, kBuiltinFields[i]);
  fund_label(19, 20, "Enter Field Number:");
  EntryField f = number_field(19, 40, 3, "20", 48, "Enter number of telephone update field, F1 for help, or Esc..");
  fld_alloc_buffers(&f, 1);
  int chosen = -1;
  for (;;) {
    const int16_t key = fund_edit_answer(f);
    if (key == kEsc) break;
    // atoi gives 0 for an empty answer, which fails the range test and asks again.
    const int n = std::atoi(f.value);
    if (n >= 1 && n <= kBuiltinFieldCount) {
      chosen = n;
      break;
    }
  }
  // On Esc the caller's strings keep what they held. The entry numbers start at 1 and the table at
  // 0, hence the subtraction.
  if (chosen > 0) {
    name = kBuiltinFields[chosen - 1].name;
    description = kBuiltinFields[chosen - 1].description;
  }
  fld_free_buffers(&f, 1);
  fund_window_close(w);
  return chosen;
}

int fund_pick_prosearch_field(std::string& name, std::string& description, std::string& code_text) {
  FundWindow w;
  fund_window_open(w, 5, 2, 75, 22, " ProSearch Fundamental Fields ");
  headings();
  fund_label(20, 23, "Enter Field Number:");
  EntryField f = number_field(20, 43, 4, "207", 94, page_prompt(0));
  fld_alloc_buffers(&f, 1);
  int page = 0, chosen = -1;
  draw_prosearch_page(page);
  for (;;) {
    // The typed text is copied before each turn, so initial and value agree when editing starts
    // again after a page change.
    std::strcpy(f.initial, f.value);
    int16_t key = 0;
    if (fld_edit_field(f, key) == 1) {
      // A key other than the two paging keys leaves the target equal to the page. PgUp on page 0
      // gives -1 and PgDn on page 9 gives 10; both fail the range test, so the page stays and the
      // field is edited again.
      const int to = key == kPgUp ? page - 1 : key == kPgDn ? page + 1 : page;
      if (to != page && to >= 0 && to <= 9) {
        page = to;
        f.prompt = page_prompt(page);
        draw_prosearch_page(page);
      }
      continue;
    }
    if (key == kEsc) break;
    const int n = std::atoi(f.value);
    // A position without a positive code is refused and the prompt stays, so the lookup after the
    // loop has a code to index with.
    if (fund_prosearch_code_at(n) > 0) {
      chosen = n;
      break;
    }
  }
  if (chosen > 0) {
    // The list position and the code are different numbers: the position is returned, and the code
    // finds the name and goes out as text.
    const int code = fund_prosearch_code_at(chosen);
    name = kProSearchFields[code].name;
    description = kProSearchFields[code].description;
    code_text = std::to_string(code);
  }
  fld_free_buffers(&f, 1);
  fund_window_close(w);
  return chosen;
}

int fund_ask_criteria_code(std::string& code_text) {
  FundWindow w;
  fund_window_open(w, 2, 2, 78, 19, " Fundamental Field Not Recognized ");
  const struct {
    int row;
    const char* text;
  } lines[] = {
      {4, "The field you have entered is not a recognized fundamental field."},
      {5, "It is not an ORV or ProSearch fundamental field.  (You might have"},
      {6, "entered the wrong spelling)."},
      {8, "If you are not sure of the exact field abbreviation press Escape"},
      {9, "and then a Ctrl-Enter to obtain a list of valid fields."},
      {11, "SPECIAL NOTE (for ProSearch users):  If you are CERTAIN the ProSearch"},
      {12, "field you have entered is a valid field abbreviation, and it is not"},
      {13, "in the list of ORV ProSearch fields, you may enter the ProSearch"},
      {14, "Criteria Code.  This code is supplied by TeleScan (not ORV) and is"},
      {15, "necessary to retrieve the information from their data base."},
  };
  // The row numbers leave gaps at 7 and 10, which separate the paragraphs.
  for (const auto& l : lines) fund_label(l.row, 7, l.text);
  fund_label(17, 16, "Enter ProSearch Criteria Code (or Escape):");
  EntryField f = number_field(17, 58, 5, "999", 93, "Enter ProSearch Criteria Code, Escape, or F1 for help.");
  fld_alloc_buffers(&f, 1);
  int entered = 0;
  for (;;) {
    const int16_t key = fund_edit_answer(f);
    if (key == kEsc) break;
    const int n = std::atoi(f.value);
    if (n >= 1 && n <= 999) {
      // Written from the number and not from the typed text, so an entry such as 007 would become
      // "7".
      code_text = std::to_string(n);
      entered = 1;
      break;
    }
  }
  fld_free_buffers(&f, 1);
  fund_window_close(w);
  return entered;
}

int fund_field_name_known(char service, std::string_view name, std::string& code_text) {
  // Set before any check, so it stands for built-in fields, for refused names, and when the
  // criteria prompt is left with Esc, since that prompt writes the text only on success.
  code_text = "0.00";
  if (fund_text_has_marks(name)) {
    msg_show(92);
    return 0;
  }
  // Built-in names are tried first, so a name found in both tables counts as built-in and keeps
  // "0.00".
  if (fund_builtin_field_number(name) > 0) return 1;
  if (service == 'T') {
    // Zero means the table has no such name; for service 'T' the user may then supply the code,
    // and that answer becomes the result.
    if (const int code = fund_prosearch_code(name)) {
      code_text = std::to_string(code);
      return 1;
    }
    return fund_ask_criteria_code(code_text);
  }
  msg_show(92);
  return 0;
}
