// Index key expressions: field names (C as full-width text, N as numbers),
// integer literals, unary minus on a literal, + joining texts, - and * on
// numbers, STR(n,len,dec), VAL(c) and SUBSTR(c,start,len).
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/tables/counting_allocator.h"

struct ExprField {
  char name[12] = {};  // upper case, zero-terminated
  char type = 'C';
  int offset = 0;  // in the record buffer, after the deletion flag
  int width = 0;
};

enum class ExprOp : uint8_t { kField, kNumber, kConcat, kMinus, kTimes, kStr, kVal, kSubstr };

struct ExprNode {
  ExprOp op = ExprOp::kNumber;
  bool text = false;  // result type: text of `length` bytes, else a number
  int length = 0;
  int left = -1, right = -1;
  double number = 0;        // literal
  int offset = 0;           // field offset; SUBSTR start (0-based)
  int width = 0, decimals = 0;  // field width; STR width and decimals
};

struct KeyExpr {
  TblVector<ExprNode> nodes;
  int root = -1;
  bool text = false;
  int length = 0;  // key bytes: the text length, or 8 for a number
};

// False when the text is not an expression of the language, names a field
// the list lacks, mixes types or gives an empty text.
bool key_expr_parse(std::string_view source, const ExprField* fields, int count, KeyExpr& out);

// Evaluation over one record buffer (deletion flag first).
double key_expr_number(const KeyExpr& expr, const char* record);
void key_expr_text(const KeyExpr& expr, const char* record, char* out);
