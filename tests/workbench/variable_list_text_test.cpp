// A variable holding a text of many megabytes is shown in part in the main window's variable
// list, with a mark that it is cut, so the list stays quick.
#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "language/Variables.h"

namespace quilo {
namespace {

class VariableListText : public test::RunFixture {};

TEST_F(VariableListText, AHugeTextIsShownInPartWithTheCutMark) {
  // 8 characters doubled 14 times: 128 KB, twice what the list shows.
  blocks = testing_support::Loop("t:='abcdefgh'\r\ni:=0", "i<14", "t:=t+t\r\ni:=i+1");
  w->ActionUruchom->trigger();
  ASSERT_EQ(Status(), "Algorithm completed.");
  ASSERT_EQ(w->ValueListEditor->rowCount(), 2);
  const QString shown = w->ValueListEditor->item(0, 1)->text();
  EXPECT_EQ(shown.size(), qsizetype(kShownVariableTextLimit + std::string(kCutTextMark).size()));
  EXPECT_TRUE(shown.startsWith("abcdefghabcdefgh"));
  EXPECT_TRUE(shown.endsWith(kCutTextMark));
  EXPECT_EQ(Variable(1), "i=14");
}

}  // namespace
}  // namespace quilo
