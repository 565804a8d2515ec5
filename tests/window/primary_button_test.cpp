#include "host/shell/primary_button.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zyne::host {
namespace {

TEST(PrimaryButtonTest, IsTheRightButtonWhenTheButtonsAreSwapped) {
  EXPECT_EQ(primary_button_key(false), kLeftButtonKey);
  EXPECT_EQ(primary_button_key(true), kRightButtonKey);
#ifdef _WIN32
  EXPECT_EQ(kLeftButtonKey, VK_LBUTTON);
  EXPECT_EQ(kRightButtonKey, VK_RBUTTON);
#endif
}

}  // namespace
}  // namespace zyne::host
