// Text of one expression -> TwrTree. The parser works on the text itself: marking passes,
// then a recursive split at the loosest operator of the shallowest bracket depth.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "language/ExprTree.h"

namespace quilo {

// Position and Length are 1-based within the sub-expression text (marker characters
// included) that was being split. A successful parse clears Failed and leaves Position
// and Length as the last failed parse of this thread set them.
struct TParseErrorInfo {
  int32_t Failed = 0;
  int32_t Position = 0;
  int32_t Length = 0;
};

// The compile and evaluation error of a statement whose text does not parse.
inline constexpr const char *kMsgSyntaxError = "Syntax error. ";

// Deeper nesting of round and square brackets than this is a parse error.
inline constexpr int kMaxBracketNesting = 256;

// Never returns null; the caller owns the tree (FreeTree). After a failed parse the tree
// still frees cleanly; nodes built after the error are "Blad" operands.
TwrTree *ParseExpression(std::string_view text, TParseErrorInfo &errorInfo);
// The same parse into `nodes` (which may hold other trees): the root's index.
int32_t ParseExpressionInto(TTreeBuilder &nodes, std::string_view text, TParseErrorInfo &errorInfo);

// Characters examined by the operator scans of this thread's last ParseExpression: the
// parser's work, which tests hold in proportion to the length of the text.
int64_t LastParseScanWork();

// The three marking passes, applied by ParseExpression in this order. Single-quoted
// text is left alone by all three.
std::string MarkIncDec(std::string_view text);
std::string InsertGroupMarkers(std::string_view text);
std::string WrapMinus(std::string_view text);

}  // namespace quilo
