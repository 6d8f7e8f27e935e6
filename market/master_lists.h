// The master lists on keyed record files: the ticker list, the group and
// sector list, the account list and the option files, with their field
// layouts, record types and where they live.
#pragma once
#include <cstdint>
#include <string>

// Field k spans starts[k] .. starts[k+1] - 1 (starts[0] unused, starts[1] 0).
struct FieldLayout {
  int record_length;
  int fields;  // fields the programs pass
  int16_t starts[21];
};

extern const FieldLayout ticker_list_layout;  // TICLIST, 17 of 18 fields passed
extern const FieldLayout group_list_layout;   // GRPLIST
extern const FieldLayout account_layout;      // ACCLIST
extern const FieldLayout option_layout;       // <ticker>OPT

// One buffer per field, the width plus a terminator, in layout order.
struct TickerListRecord {
  char ticker[9], name[36], type[2], price_format[2], third_letter[2], exchange[3],
      report_code[7], option_flag[2], status[2], first_date[9], option_base[4],
      option_setting1[9], option_setting2[6], option_setting3[4], option_date[9],
      option_letter[2], option_chars[3];
};

constexpr int GROUP_MEMBER_SLOTS = 50;
constexpr int GROUP_MEMBER_WIDTH = 8;
struct GroupListRecord {
  char symbol[6], name[36], type[2], status[2], first_date[9], carried1[41],
      members[GROUP_MEMBER_SLOTS * GROUP_MEMBER_WIDTH + 1], carried2[22];
};

struct AccountRecord {
  char account[6], name[26], text2[26], number4[4], number5[4], number6[4], text7[6],
      number8[3], decimal9[8], number10[3], unused[48];
};

struct OptionRecord {
  char symbol[6], field2[4], field3[5], strike[7], shares[5], status[2], field7[8],
      date8[9], date9[9], field10[18];
};

// kf_call with the layout's passed fields taken from / copied into the record.
int ml_call(int slot, int number, char letter, char* text, TickerListRecord& r);
int ml_call(int slot, int number, char letter, char* text, GroupListRecord& r);
int ml_call(int slot, int number, char letter, char* text, AccountRecord& r);
int ml_call(int slot, int number, char letter, char* text, OptionRecord& r);

// Member i (0-49) of a group record: up to 8 characters, stopping at a zero.
std::string ml_group_member(const GroupListRecord& r, int i);
void ml_set_group_member(GroupListRecord& r, int i, const std::string& ticker);

// Paths without extension for kf_call 'O', in the directories of the
// system parameters.
std::string ml_ticker_list_path();
std::string ml_group_list_path();
std::string ml_account_list_path();
// "" when the ticker cannot name a file.
std::string ml_option_file_path(const std::string& ticker);
