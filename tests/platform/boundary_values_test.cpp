// Colours and texts as the files hold them, met at the Qt boundary.
#include <gtest/gtest.h>

#include <QColor>
#include <QString>
#include <cstdint>
#include <string>

#include "platform/Cp1250Text.h"
#include "platform/WindowsColor.h"

namespace quilo {
namespace {

TEST(WindowsColor, RedIsTheLowByteAndBothWaysAgree) {
  const struct {
    uint32_t bgr;
    int r, g, b;
  } cases[] = {{0x0000FF, 255, 0, 0}, {0xFF0000, 0, 0, 255}, {0x6F006F, 0x6F, 0, 0x6F}, {0xEBFEE9, 0xE9, 0xFE, 0xEB}};
  for (const auto &c : cases) {
    const QColor q = ToQColor(c.bgr);
    EXPECT_EQ(q, QColor(c.r, c.g, c.b)) << std::hex << c.bgr;
    EXPECT_EQ(FromQColor(q), c.bgr) << std::hex << c.bgr;
  }
  // The top byte is not part of the colour.
  EXPECT_EQ(ToQColor(0x01FFFFFF), QColor(255, 255, 255));
}

TEST(Cp1250Text, PolishLettersBothWaysAndMissingOnesBecomeQuestionMarks) {
  const std::string cp1250 = "\xA5\xB9\xC6\xE6\xCA\xEA\xA3\xB3\xD1\xF1\xD3\xF3\x8C\x9C\x8F\x9F\xAF\xBF";
  const QString unicode = QString::fromUtf8("ĄąĆćĘęŁłŃńÓóŚśŹźŻż");
  EXPECT_EQ(FromCp1250(cp1250), unicode);
  EXPECT_EQ(ToCp1250(unicode), cp1250);
  EXPECT_EQ(ToCp1250(QString::fromUtf8("a\u20ACb\u4E2Dc")), "a\x80" "b?c");
  EXPECT_EQ(ToCp1250(QString::fromUtf8("x\U0001F600y")), "x?y");
  EXPECT_TRUE(FromCp1250(std::string()).isEmpty());
}

}  // namespace
}  // namespace quilo
