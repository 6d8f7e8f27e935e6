// Day lists of the group index computation: building, accumulating the
// members' ratios and storing the index days.
#include "programs/groupmaint/group_files.h"
#include "programs/groupmaint/group_days.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "common/date_texts.h"
#include "common/error_log.h"
#include "common/keyboard.h"
#include "common/market_calendar.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "forms/entry_keys.h"
#include "forms/price_writers.h"
#include "market/price_history.h"
#include "market/ticker_name.h"
#include "programs/groupmaint/gm_screen.h"
#include "programs/groupmaint/group_members.h"

namespace {

// Turns member prices into index days in three steps that share one GroupDayList: build the
// trading days, add each member's weighted ratios to the day nodes, then chain the sums into index
// values and write them. The sums are ratios, not prices, so members at very different price
// levels count by weight alone. Every member must be added before storing starts. Interactive runs
// poll for Escape between days and may end early with GRP_DISCONTINUED.
constexpr int kUpdateGroupLog = 6;
constexpr int kProgressRow = 16, kDayColumn = 34;
constexpr int kGroupStatusOffset = 41, kStockStatusOffset = 55;

// Takes a long and checks the range before narrowing, so a day past the 16-bit limits counts as no
// trading day and does not wrap to another date.
bool trading(long d) { return d >= SHRT_MIN && d <= SHRT_MAX && dt_market_weekday(static_cast<DayNumber>(d)) <= 4; }

bool stock_member_type(char type) {
  return type == 'G' || type == 'B' || type == 'M' || type == 'U';
}

}  // namespace

int grp_day_is_valid(const PriceDay& d) {
  // An open of 0 passes, and the open is not held against high and low. With high 12 and low 10, a
  // close of 11 is valid and a close of 13 is not.
  return d.open >= 0 && d.high > 0 && d.low > 0 && d.close > 0 && d.high >= d.close &&
         d.low <= d.close;
}

int grp_build_day_list(GroupRun& run, std::string_view symbol, int& mode, GroupDayList& list,
                       DayNumber first_date, DayNumber last_date) {
  list.clear();
  PriceFile g;
  grp_name_file(g, symbol);
  if (int rc = px_open(g, 0, PX_GROUP_ONLY)) return rc;
  const DayNumber file_first = g.first_day, file_last = g.last_day;
  const DayNumber previous_last = g.previous_last_day;
  px_close(g, 0, 0);
  // A file without days has nothing to continue from. The change goes back through `mode`, and the
  // caller must store with it.
  if (file_first == file_last || file_last == 0) mode = GRP_RECOMPUTE;
  long start = file_first;
  // Restarts after the previous last day, so the last day is computed again: with previous last
  // 100 and last 101 the list starts at 101. If no previous last day is set, it starts after the
  // last day.
  if (mode == GRP_UPDATE) start = (previous_last > 0 ? previous_last : file_last) + 1L;
  if (mode == GRP_RELOAD) start = std::max(first_date, file_first);
  long end = run.current;
  if (mode == GRP_RELOAD)
    end = std::min<long>(run.current, std::max(last_date, file_first));
  // Only an update can be finished before it starts; other modes go on even with an empty list.
  if (mode == GRP_UPDATE && end < start) return GRP_UP_TO_DATE;
  for (long d = start; d <= end; ++d) {
    if (!trading(d)) continue;
    GroupDayNode node;
    node.day = static_cast<DayNumber>(d);
    list.push_back(node);
  }
  // Tells the caller that the list stops before the current day, which happens when a reload has
  // an earlier end date.
  return end != run.current ? GRP_LIST_CUT : 0;
}

// Adds one member to the day nodes. The reader is passed in, so the arithmetic does not depend on
// where the prices come from.
int grp_accumulate_days(GroupRun& run, const MemberWeight& weight, std::string_view member,
                        char group_type, DayNumber member_first, DayNumber member_last,
                        GroupDayList& list, const MemberDayReader& read, bool& had_data,
                        DayNumber& latest) {
  if (list.empty()) return 0;
  const double n = weight.shares;
  double previous = 0;
  bool first_used = true;
  int shown = 0;
  for (GroupDayNode& node : list) {
    const DayNumber day = node.day;
    if (day < member_first || day > member_last || day > run.current) continue;
    if (weight.portfolio && day < weight.start_day) continue;
    if (first_used) {
      first_used = false;
      // The first day used needs a close to compare with, so the search goes back to the nearest
      // earlier trading day with a positive close. If the member has none, its first valid day
      // counts as unchanged, ratio 1.0.
      for (long d = day - 1L; d >= member_first; --d) {
        if (!trading(d)) continue;
        PriceDay back;
        if (int rc = read(static_cast<DayNumber>(d), back)) return rc;
        if (back.close > 0) {
          previous = back.close;
          break;
        }
      }
    }
    PriceDay pd;
    if (int rc = read(day, pd)) return rc;
    if (grp_day_is_valid(pd)) {
      const double ratio = previous > 0 ? pd.close / previous : 1.0;
      if (weight.shares > 0) {
        // A close of 55 after 50 gives 1.1. A short position mirrors it around 1: 2.0 - 1.1 = 0.9,
        // so a rise lowers the index.
        node.close_sum += n * (weight.short_position ? 2.0 - ratio : ratio);
        // Open, high and low are taken relative to the same day's close, so the index day can
        // later be scaled from its close alone.
        node.open_sum += n * (pd.open / pd.close);
        node.high_sum += n * (pd.high / pd.close);
        node.low_sum += n * (pd.low / pd.close);
        // Widened before the multiplication; shares times volume can pass 32 bits.
        node.volume_sum += static_cast<uint64_t>(weight.shares) * pd.volume;
        node.weight += weight.shares;
        had_data = true;
      }
      // Moves on only after a valid day. After a gap the next ratio spans from the last valid
      // close, so the change across the gap is kept.
      previous = pd.close;
    } else if (pd.close > 0 && stock_member_type(group_type) && run.log_lines) {
      log_append(kUpdateGroupLog, 1, grp_upper(member), day, "Check price data for validity");
    }
    if (run.interactive) {
      // Every tenth day is shown, while Escape is polled on each day worked.
      if (++shown % 10 == 0) gm_value(kProgressRow, kDayColumn, dt_serial_to_text(day));
      if (grp_check_discontinue(run)) return GRP_DISCONTINUED;
    }
  }
  // Ends up as the latest day that any member's file reaches within the list; storing stops after
  // it.
  latest = std::max(latest, std::min(member_last, list.back().day));
  return 0;
}

int grp_accumulate_member(GroupRun& run, const MemberWeight& weight, std::string_view member,
                          char group_type, GroupDayList& list, bool& had_data, DayNumber& latest) {
  if (!grp_member_is_usable(member)) return GRP_NOT_FOUND;
  const bool group_members = group_type == 'S' || group_type == 'A';
  PriceFile m;
  grp_name_file(m, member);
  // Sector members are group files; members of the other types are opened as stocks.
  int rc = group_members ? px_open(m, 1, PX_GROUP_ONLY) : px_open_stock_header(m, 1);
  if (rc == -1) return GRP_NOT_FOUND;
  if (rc) return rc;
  // Group and stock headers keep the status at different offsets, so the kind of the opened file
  // decides.
  const char status = static_cast<char>(
      m.header[m.kind == PX_GROUP ? kGroupStatusOffset : kStockStatusOffset]);
  // An inactive or empty member adds nothing but still returns 0, so the caller treats it as
  // found.
  if (status == 'A' && m.first_day != m.last_day) {
    bool reread = true;
    // Only the first read asks for a reread; the flag is cleared after it. The lambda refers to
    // the open file and must not outlive this block.
    MemberDayReader read = [&](DayNumber day, PriceDay& out) {
      int r = px_read_day(reread, &m, day, out);
      reread = false;
      return r;
    };
    rc = grp_accumulate_days(run, weight, member, group_type, m.first_day, m.last_day, list, read,
                             had_data, latest);
  }
  px_close(m, 0, 0);
  return rc;
}

// With a previous index of 100 and two members of weight 1 at ratios 1.1 and 1.0, the close is 100
// * 2.1 / 2 = 105. If their open-to-close ratios add up to 1.98, the open is 105 * 1.98 / 2 =
// 103.95.
bool grp_index_day(double previous, const GroupDayNode& node, PriceDay& out) {
  out = PriceDay{};
  if (node.weight == 0) return false;
  const double w = node.weight;
  const double close = previous * node.close_sum / w;
  // Written as a negation so that NaN is refused too. `out` is still all zero here, so a refused
  // day is an empty day.
  if (!(close > 0) || !std::isfinite(close)) return false;
  out.close = close;
  out.open = close * node.open_sum / w;
  out.high = close * node.high_sum / w;
  out.low = close * node.low_sum / w;
  // The weighted average volume is capped at the largest value the 32-bit field holds.
  out.volume = static_cast<uint32_t>(std::min<uint64_t>(node.volume_sum / node.weight, UINT32_MAX));
  return true;
}

int grp_store_index_days(GroupRun& run, std::string_view symbol, int mode,
                         const GroupDayList& list, const char* members, DayNumber latest,
                         DayNumber& next_first) {
  PriceFile g;
  grp_name_file(g, symbol);
  if (int rc = px_open(g, 0, PX_GROUP_ONLY)) return rc;
  // A recompute starts from the base value; other modes chain on from the last positive close
  // before the list and fall back to the base if there is none.
  double previous = kBaseIndexValue;
  if (mode != GRP_RECOMPUTE && !list.empty()) {
    bool reread = true;
    for (long d = list.front().day - 1L; d >= g.first_day; --d) {
      if (!trading(d)) continue;
      PriceDay back;
      int rc = px_read_day(reread, &g, static_cast<DayNumber>(d), back);
      reread = false;
      if (rc) {
        px_close(g, 0, 0);
        return rc;
      }
      if (back.close > 0) {
        previous = back.close;
        break;
      }
    }
  }
  int rc = 0;
  bool force = true;
  for (const GroupDayNode& node : list) {
    // Days past every member's data are not written, so the file does not grow empty days at its
    // end.
    if (node.day > latest) break;
    PriceDay pd;
    const bool data = grp_index_day(previous, node, pd);
    const DayNumber last = g.last_day, previous_last = g.previous_last_day;
    // Days without data are written as well, as zero records, which keeps the file's days in
    // sequence.
    rc = px_write_group_day(&g, force, node.day, pd);
    force = false;
    if (rc) break;
    // An empty current day does not advance the file.
    if (!data && node.day == run.current) {
      g.last_day = last;
      g.previous_last_day = previous_last;
    }
    // An empty day leaves the chain at the last real index value.
    if (data) previous = pd.close;
    if (mode == GRP_RELOAD) next_first = node.day;
    if (run.interactive && grp_check_discontinue(run)) {
      rc = GRP_DISCONTINUED;
      break;
    }
  }
  if (rc) {
    px_close(g, 0, 0);
    return rc;
  }
  // The list goes into the header only after all days were written; an error or a stop above
  // leaves without writing this header.
  if (members) std::memcpy(g.header + kHeaderMembersOffset, members, kMemberListBytes);
  const bool empty = g.first_day == g.last_day || g.last_day == 0;
  rc = px_write_group_header(g, run.current, 0);
  px_close(g, 0, 0);
  if (rc) return rc;
  if (mode == GRP_RELOAD) {
    long d = next_first + 1L;
    while (dt_weekday(d) > 4) ++d;
    next_first = static_cast<DayNumber>(std::min<long>(d, SHRT_MAX));
  }
  return empty ? GRP_NO_DATA : 0;
}

int grp_check_discontinue(GroupRun& run) {
  if (!run.interactive) return 0;
  int16_t code = 0;
  const int kind = kbd_poll_key(code);
  // Only a plain Escape counts; a key of the extended kind with the same code is ignored.
  if (kind != 0 || code != 27) return 0;
  return grp_ask_discontinue();
}

int grp_ask_discontinue() {
  GmDialog d;
  gm_dialog_open(d, 13, 5, 23, 75, " DISCONTINUE GROUP UPDATE ");
  gm_dialog_text(15, 14, "Warning...by pressing the ESCAPE key you have asked to ");
  gm_dialog_text(16, 14, "discontinue Recompute All Group Data Files. The update ");
  gm_dialog_text(17, 14, "process requires that we first delete the group data   ");
  gm_dialog_text(18, 14, "files. If you discontinue at this time, the group data ");
  gm_dialog_text(19, 14, "files will be deleted or incomplete.                   ");
  gm_dialog_text(21, 14, "Are you sure you want to discontinue the update?  ");
  gm_show_answer(21, 64, 0);
  // Anything but an answer of 1 means carry on, so a stop needs a clear yes.
  const int answer = kbd_yes_no_or_key(1, 0, 13);
  gm_show_answer(21, 64, answer == 1);
  // The progress screen under the dialog comes back whichever answer was given, so a run that goes
  // on finds its lines in place.
  gm_dialog_close(d);
  return answer == 1 ? 1 : 0;
}
