// Parser and evaluator of index key expressions.
#include "platform/tables/key_expr.h"

#include <cctype>
#include <cstring>

#include "platform/tables/numeric_text.h"

namespace {

// Compiles a key expression into a flat list of nodes that refer to each other by index, then
// computes the key of a record from that list. key_expr_parse runs Parser, a recursive descent in
// which expression handles + and -, term handles *, and primary handles literals, fields and,
// through function, calls. Operands are added before the node that uses them, and types and
// lengths are settled while parsing. The evaluators text_of and number_of call each other and rely
// on those checks, making none of their own.
constexpr int kMaxKeyLength = 100;
// Limits how deep calls may nest, and with that the parser's recursion.
constexpr int kMaxDepth = 64;
constexpr size_t kMaxNodes = 256;

// The parsing methods return a node index, or -1 with failed set. failed is never cleared, so the
// first failure ends the parse, and it must be tested before an index is used on nodes.
struct Parser {
  std::string_view src;
  size_t pos = 0;
  const ExprField* fields;
  int count;
  KeyExpr& out;
  int depth = 0;
  bool failed = false;

  void blanks() {
    while (pos < src.size() && (src[pos] == ' ' || src[pos] == '\t')) ++pos;
  }
  bool take(char c) {
    blanks();
    if (pos < src.size() && src[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  int fail() {
    failed = true;
    return -1;
  }
  int add(const ExprNode& node) {
    if (out.nodes.size() >= kMaxNodes) return fail();
    out.nodes.push_back(node);
    return static_cast<int>(out.nodes.size()) - 1;
  }
  bool integer(long& value) {
    blanks();
    bool negative = take('-');
    blanks();
    size_t start = pos;
    value = 0;
    while (pos < src.size() && std::isdigit(static_cast<unsigned char>(src[pos]))) {
      // Digits are dropped once value has reached 1000000000, so a long run of them stays bounded.
      if (value < 1000000000L) value = value * 10 + (src[pos] - '0');
      ++pos;
    }
    if (pos == start) return false;
    if (negative) value = -value;
    return true;
  }
  int primary() {
    blanks();
    if (pos >= src.size()) return fail();
    char c = src[pos];
    // A minus counts as a sign only where an operand is expected: in A - -1 the first one is taken
    // by expression, the second here.
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
      long v;
      if (!integer(v)) return fail();
      ExprNode n;
      n.op = ExprOp::kNumber;
      n.number = static_cast<double>(v);
      return add(n);
    }
    if (!std::isalpha(static_cast<unsigned char>(c)) && c != '_') return fail();
    char name[12] = {};
    int len = 0;
    while (pos < src.size() &&
           (std::isalnum(static_cast<unsigned char>(src[pos])) || src[pos] == '_')) {
      // name holds 11 characters and its terminating zero, so a longer name fails instead of being
      // cut.
      if (len >= 11) return fail();
      name[len++] = static_cast<char>(std::toupper(static_cast<unsigned char>(src[pos])));
      ++pos;
    }
    blanks();
    if (pos < src.size() && src[pos] == '(') {
      ++pos;
      return function(name);
    }
    for (int i = 0; i < count; ++i) {
      // name is already upper case, so ticker finds TICKER, provided the list holds upper-case
      // names.
      if (std::strcmp(fields[i].name, name) != 0) continue;
      ExprNode n;
      n.op = ExprOp::kField;
      n.offset = fields[i].offset;
      n.width = fields[i].width;
      if (fields[i].type == 'C') {
        n.text = true;
        n.length = fields[i].width;
      } else if (fields[i].type != 'N') {
        return fail();
      }
      return add(n);
    }
    return fail();
  }
  int function(const char* name) {
    if (++depth > kMaxDepth) return fail();
    ExprNode n;
    int arg = expression();
    if (failed) return -1;
    n.left = arg;
    const ExprNode a = out.nodes[arg];
    // The evaluators put the argument of VAL and SUBSTR into buffers of kMaxKeyLength bytes, so a
    // longer text must be refused here. A C field of 120 bytes therefore cannot be an argument.
    if (a.text && a.length > kMaxKeyLength) return fail();
    if (std::strcmp(name, "STR") == 0) {
      long width, decimals;
      if (a.text || !take(',') || !integer(width) || !take(',') || !integer(decimals))
        return fail();
      if (width < 1 || width > kMaxKeyLength || decimals < 0 || decimals >= width) return fail();
      n.op = ExprOp::kStr;
      n.text = true;
      n.length = n.width = static_cast<int>(width);
      n.decimals = static_cast<int>(decimals);
    } else if (std::strcmp(name, "VAL") == 0) {
      if (!a.text) return fail();
      n.op = ExprOp::kVal;
    } else if (std::strcmp(name, "SUBSTR") == 0) {
      long start, len;
      if (!a.text || !take(',') || !integer(start) || !take(',') || !integer(len)) return fail();
      if (start < 1 || start > a.length || len < 1) return fail();
      n.op = ExprOp::kSubstr;
      n.text = true;
      n.offset = static_cast<int>(start - 1);
      // The length is clipped to what the argument has left: start 6 and length 10 on an 8-byte
      // text give offset 5 and length 3.
      n.length = static_cast<int>(len < a.length - n.offset ? len : a.length - n.offset);
    } else {
      return fail();
    }
    if (!take(')')) return fail();
    --depth;
    return add(n);
  }
  int term() {
    int left = primary();
    while (!failed && take('*')) {
      int right = primary();
      if (failed) return -1;
      if (out.nodes[left].text || out.nodes[right].text) return fail();
      ExprNode n;
      n.op = ExprOp::kTimes;
      n.left = left;
      n.right = right;
      left = add(n);
    }
    return left;
  }
  int expression() {
    int left = term();
    while (!failed) {
      blanks();
      if (pos >= src.size() || (src[pos] != '+' && src[pos] != '-')) break;
      char op = src[pos++];
      // Taking a whole term as the right side makes * bind tighter, and looping instead of
      // recursing groups A-B-C as (A-B)-C.
      int right = term();
      if (failed) return -1;
      // These references hold only until add, which may move the nodes when the list grows.
      const ExprNode& l = out.nodes[left];
      const ExprNode& r = out.nodes[right];
      ExprNode n;
      n.left = left;
      n.right = right;
      if (op == '+') {
        if (!l.text || !r.text || l.length + r.length > kMaxKeyLength) return fail();
        n.op = ExprOp::kConcat;
        n.text = true;
        n.length = l.length + r.length;
      } else {
        if (l.text || r.text) return fail();
        n.op = ExprOp::kMinus;
      }
      left = add(n);
    }
    return left;
  }
};

double number_of(const KeyExpr& e, int index, const char* record);

// Writes exactly the node's length in bytes, without a terminating zero. For a concatenation of
// widths 8 and 6, the right part goes to out + 8 and the key takes 14 bytes.
void text_of(const KeyExpr& e, int index, const char* record, char* out) {
  const ExprNode& n = e.nodes[index];
  switch (n.op) {
    case ExprOp::kField: std::memcpy(out, record + n.offset, n.length); break;
    case ExprOp::kConcat:
      text_of(e, n.left, record, out);
      text_of(e, n.right, record, out + e.nodes[n.left].length);
      break;
    case ExprOp::kStr: num_format(number_of(e, n.left, record), n.width, n.decimals, out); break;
    case ExprOp::kSubstr: {
      char buffer[kMaxKeyLength];
      text_of(e, n.left, record, buffer);
      std::memcpy(out, buffer + n.offset, n.length);
      break;
    }
    default: break;
  }
}

double number_of(const KeyExpr& e, int index, const char* record) {
  const ExprNode& n = e.nodes[index];
  switch (n.op) {
    case ExprOp::kNumber: return n.number;
    // The field has no terminating zero in the record, so its width bounds the text; a blank field
    // counts as 0.
    case ExprOp::kField: return num_val(std::string_view(record + n.offset, n.width));
    case ExprOp::kMinus: return number_of(e, n.left, record) - number_of(e, n.right, record);
    case ExprOp::kTimes: return number_of(e, n.left, record) * number_of(e, n.right, record);
    case ExprOp::kVal: {
      char buffer[kMaxKeyLength];
      int len = e.nodes[n.left].length;
      text_of(e, n.left, record, buffer);
      return num_val(std::string_view(buffer, len));
    }
    default: return 0;
  }
}

}  // namespace

bool key_expr_parse(std::string_view source, const ExprField* fields, int count, KeyExpr& out) {
  out.nodes.clear();
  out.root = -1;
  Parser p{source, 0, fields, count, out};
  int root = p.expression();
  p.blanks();
  // The whole source must be used up: in "A B" the parse stops after A and the rest makes it fail.
  if (p.failed || root < 0 || p.pos != source.size()) {
    out.nodes.clear();
    return false;
  }
  const ExprNode& r = out.nodes[root];
  // A field standing alone has passed no length check yet, so one of 120 bytes is refused here.
  if (r.text && (r.length < 1 || r.length > kMaxKeyLength)) {
    out.nodes.clear();
    return false;
  }
  out.root = root;
  out.text = r.text;
  out.length = r.text ? r.length : 8;
  return true;
}

double key_expr_number(const KeyExpr& expr, const char* record) {
  return number_of(expr, expr.root, record);
}

// out needs room for expr.length bytes, and expr must have parsed, since root is -1 otherwise.
void key_expr_text(const KeyExpr& expr, const char* record, char* out) {
  text_of(expr, expr.root, record, out);
}
