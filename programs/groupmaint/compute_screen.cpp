// The Compute Group/Sector Indices screen and its field rules.
#include "programs/groupmaint/compute_screen.h"

#include <cstring>
#include <string>

#include "common/date_texts.h"
#include "common/dos_services.h"
#include "common/market_calendar.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "forms/entry_field.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/price_history.h"
#include "forms/account_reader.h"
#include "programs/groupmaint/gm_screen.h"
#include "programs/groupmaint/group_compute.h"
#include "programs/groupmaint/portfolio_groups.h"

namespace {

// Runs the group index computation from a form that starts over after each run. The symbol comes
// first, since it sets state, which decides whether one file's dates are loaded, which fields are
// skipped and which computation is called. A confirmed Y on update, recompute or reload then sets
// mode, and a reload also needs its two dates before GO will run. The field buffers are shared by
// all cycles and each cycle clears them. ESC on the symbol ends the loop; ESC elsewhere, N at GO
// or a finished run begins a new cycle.
enum Field { SYMBOL = 0, UPDATE, RECOMPUTE, RELOAD, FIRST, LAST, GO, FIELDS };
constexpr int kAccountSlot = 1, kPositionSlot = 2;

// Links are in the order Up, Right, Down, Left and hold Field values, so a new field means
// renumbering them.
EntryField g_fields[FIELDS] = {
    {2, 14, {0, 1, 1, 0}, 0, 7, 'T', 8, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, "Enter symbol for group/sector, $ for portfolios, or press ENTER for all groups."},
    {5, 40, {0, 2, 2, 0}, 0, 2, 'C', 31, nullptr, nullptr, nullptr, nullptr, "YN", nullptr,
     nullptr, "Enter Y(es) to update group file from last date of data."},
    {6, 40, {1, 3, 3, 1}, 0, 2, 'C', 32, nullptr, nullptr, nullptr, nullptr, "YN", nullptr,
     nullptr, "Enter Y(es) to recompute entire group file."},
    {7, 40, {2, 4, 6, 2}, 0, 2, 'C', 33, nullptr, nullptr, nullptr, nullptr, "YN", nullptr,
     nullptr, "Enter Y(es) to reload data within group file."},
    {7, 46, {2, 5, 6, 3}, 1, 9, 'D', 34, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, "Enter first date of data to reload."},
    {7, 60, {2, 6, 6, 4}, 1, 9, 'D', 35, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, "Enter last date of data to reload. Date cannot be greater than current date."},
    {9, 67, {3, 6, 6, 3}, 0, 2, 'C', 36, nullptr, nullptr, nullptr, nullptr, "YN", nullptr,
     nullptr, "Enter (Y)es to continue computation of group indices or ESCape to exit."},
};

void draw_screen() {
  gm_clear_and_frame(0, 18, 3, 77, " Compute Group/Sector Indices ");
  scr_separator_line(3, 3, 74, scr_color(kFrameFg), scr_color(kFrameBg));
  scr_separator_line(10, 3, 74, scr_color(kFrameFg), scr_color(kFrameBg));
  gm_label(2, 6, "Symbol                      Contains Data From:          To: ");
  gm_label(4, 6, "                                          From           To");
  gm_label(5, 6, "Update from end of file(s) (Y/N)?");
  gm_label(6, 6, "Recompute entire file(s)   (Y/N)?");
  gm_label(7, 6, "Reload data                (Y/N)?");
  gm_label(12, 6, "sector name");
  gm_label(14, 6, "group name ");
}

bool yes(const EntryField& f) { return f.value[0] == 'Y'; }

void set_no(Field f) { gm_set_value(g_fields[f], "N"); }

void clear_dates() {
  gm_set_value(g_fields[FIRST], "");
  gm_set_value(g_fields[LAST], "");
}

// One cycle of the screen: false when the user left with ESC on the symbol.
bool cycle(DayNumber current) {
  draw_screen();
  // The buffers outlast a cycle, so the answers of the last run are cut to empty text here.
  for (EntryField& f : g_fields) f.value[0] = 0;
  int field = SYMBOL;
  int state = 0, mode = -1;
  ComputeFileDates dates;
  DayNumber first = 0, last = 0;
  std::string symbol;
  // Without a loaded file, as for all groups, update is always offered.
  auto skip_update = [&] { return dates.loaded && dates.up_to_date; };
  auto first_choice = [&] { return skip_update() ? RECOMPUTE : UPDATE; };
  auto ask = [&] {
    gm_label(9, 6, "Do you want to continue computation of Group Indices (Y/N)?");
    return GO;
  };
  for (;;) {
    EntryField& f = g_fields[field];
    int16_t code = 0;
    const int kind = gm_edit(f, code);
    if (kind == 0 && code == kKeyEsc) return field != SYMBOL;
    if (field == SYMBOL) {
      // Down and Right accept the symbol as Enter does, because the fields below depend on it;
      // other keys leave the cursor here.
      const bool decide = gm_entered(kind, code) ||
                          (kind == 1 && (code == kKeyDown || code == kKeyRight));
      if (!decide) continue;
      symbol = f.value;
      if (symbol.empty()) {
        state = GRP_ALL;
        gm_value(2, 14, "- ALL");
      } else if (symbol == "$") {
        state = GRP_ALL_PORTFOLIOS;
        gm_value(2, 14, "$ ALL");
      } else {
        state = symbol[0] == '$' ? GRP_ONE_PORTFOLIO : GRP_ONE;
      }
      // Up can lead back to the symbol, so dates of a file chosen earlier are dropped before the
      // new choice is looked at.
      dates = ComputeFileDates{};
      if (state == GRP_ONE || state == GRP_ONE_PORTFOLIO) {
        if (grp_show_file_dates(state, symbol, current, dates) == 0) return true;
      }
      for (Field y : {RECOMPUTE, RELOAD, GO}) set_no(y);
      // An up-to-date file has an X at this field, which an N would replace.
      if (!skip_update()) set_no(UPDATE);
      field = first_choice();
      continue;
    }
    if (kind == 1) {
      switch (code) {
        case kKeyHome:
        case kKeyPgUp: field = first_choice(); break;
        case kKeyEnd:
        case kKeyPgDn: field = ask(); break;
        case kKeyUp: field = f.links[0]; break;
        case kKeyRight: field = f.links[1]; break;
        case kKeyLeft: field = f.links[3]; break;
        case kKeyDown:
          field = field == RELOAD && !yes(f) ? static_cast<int>(UPDATE) : f.links[2];
          // Down on RELOAD goes round to the top unless its answer is Y, when the link leads on to
          // GO.
          break;
        default: break;
      }
      // With update skipped, Up from RECOMPUTE goes to the symbol, while Left from it or Down from
      // RELOAD lands on RECOMPUTE.
      if (field == UPDATE && skip_update()) field = code == kKeyUp ? SYMBOL : RECOMPUTE;
      if (field == GO) ask();
      continue;
    }
    if (!gm_entered(kind, code)) continue;
    switch (field) {
      case UPDATE:
        if (yes(f)) {
          // The run goes by mode, set here on a confirmed Y; the other answers are reset so that
          // the screen agrees with it.
          mode = GRP_UPDATE;
          set_no(RECOMPUTE);
          set_no(RELOAD);
          clear_dates();
          field = ask();
        } else {
          field = RECOMPUTE;
        }
        break;
      case RECOMPUTE:
        if (yes(f)) {
          mode = GRP_RECOMPUTE;
          if (!skip_update()) set_no(UPDATE);
          set_no(RELOAD);
          clear_dates();
          field = ask();
        } else {
          field = RELOAD;
        }
        break;
      case RELOAD:
        if (yes(f)) {
          mode = GRP_RELOAD;
          if (!skip_update()) set_no(UPDATE);
          set_no(RECOMPUTE);
          // Both dates are dropped so that GO sends the user back until a new range is entered.
          first = last = 0;
          field = FIRST;
        } else {
          field = first_choice();
        }
        break;
      case FIRST: {
        DayNumber d;
        if (!gm_take_date(f, d)) break;
        d = gm_trading_on_or_after(d);
        // A lower limit exists only for a loaded file. A zero last means no last date yet; with
        // last at 5480, a first day of 5482 becomes 5480.
        if (dates.loaded && d < dates.first) d = dates.first;
        if (d > current) d = current;
        if (last && d > last) d = last;
        first = d;
        gm_show_date(f, d);
        field = LAST;
        break;
      }
      case LAST: {
        DayNumber d;
        // A day after current is refused with a beep, so the limit after the rounding is for a day
        // that was moved forward.
        if (!gm_parse_date(f.value, d) || d > current) {
          snd_beep();
          break;
        }
        d = gm_trading_on_or_after(d);
        if (d > current) d = current;
        if (d < first) d = first;
        last = d;
        gm_show_date(f, d);
        field = ask();
        break;
      }
      case GO:
        if (!yes(f)) return true;
        // Nothing chosen yet: the choice comes first.
        if (mode < 0 || (mode == GRP_RELOAD && (!first || !last))) {
          field = first_choice();
          break;
        }
        switch (state) {
          case GRP_ALL:
            grp_compute_all(1, mode, first, last);
            break;
          case GRP_ALL_PORTFOLIOS: {
            std::string list = "ACCLIST";
            // Zero means the list was found; without it the cycle ends with nothing computed.
            if (kf_files_exist(prm_directory(DIR_ACCOUNT), list) == 0)
              grp_compute_all_portfolios(1, mode, first, last);
            break;
          }
          case GRP_ONE:
            grp_compute_one(1, symbol, mode, first, last);
            break;
          case GRP_ONE_PORTFOLIO: {
            gm_value(16, 6, "processing  ");
            gm_value(14, 18, symbol);
            std::string list = "ACCLIST";
            if (kf_files_exist(prm_directory(DIR_ACCOUNT), list) != 0) break;
            char text[KF_TEXT_SIZE] = {};
            // The array starts as zeros, so the copy stays terminated as long as KF_TEXT_SIZE is
            // larger than KF_MAX_KEY.
            std::strncpy(text, list.c_str(), KF_MAX_KEY);
            AccountRecord account;
            if (ml_call(kAccountSlot, 0, 'O', text, account) != 0) break;
            // The $ marks a portfolio on the screen; the account is looked up without it.
            const int found = pft_read_account(kAccountSlot, symbol.substr(1), account);
            // Closed whatever the read gave, and before the computation, which is handed a slot of
            // its own.
            ml_call(kAccountSlot, 0, 'C', nullptr, account);
            if (found > 0)
              grp_compute_portfolio(1, kPositionSlot, symbol.substr(1), account.name, mode, first,
                                    last);
            break;
          }
          default:
            break;
        }
        return true;
      default:
        break;
    }
  }
}

}  // namespace

int grp_show_file_dates(int state, std::string_view symbol, DayNumber current,
                        ComputeFileDates& dates) {
  dates = ComputeFileDates{};
  PriceFile g;
  std::memcpy(g.ticker, symbol.data(), std::min<size_t>(symbol.size(), 8));
  // A portfolio group without its file is made by the computation.
  const int rc = px_open(g, state == GRP_ONE_PORTFOLIO, PX_GROUP_ONLY);
  // A portfolio group that fails to open goes on with loaded false, so update is offered and a
  // reload has no lower limit.
  if (rc) return state == GRP_ONE ? 0 : UPDATE;
  dates.loaded = true;
  dates.first = g.first_day;
  dates.last = g.last_day;
  // The header's dates are already copied, so the file need not stay open while the user chooses.
  px_close(g, 0, 0);
  dates.up_to_date = dates.last == current;
  gm_value(2, 54, dt_serial_to_text(dates.first));
  gm_value(2, 67, dt_serial_to_text(dates.last));
  if (dates.up_to_date) {
    gm_value(5, 40, "X");
    gm_value(5, 46, "File Up To Date");
  } else {
    gm_value(5, 46, dt_serial_to_text(gm_trading_on_or_after(static_cast<DayNumber>(dates.last + 1))));
    gm_value(5, 60, dt_serial_to_text(current));
  }
  gm_value(6, 46, dt_serial_to_text(dates.first));
  gm_value(6, 60, dt_serial_to_text(current));
  return dates.up_to_date ? RECOMPUTE : UPDATE;
}

void grp_compute_indices_screen() {
  fld_alloc_buffers(g_fields, FIELDS);
  // Read once, so all cycles work against the same data day.
  const DayNumber current = grp_current_data_day();
  while (cycle(current)) {
  }
  fld_free_buffers(g_fields, FIELDS);
}
