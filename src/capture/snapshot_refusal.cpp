/*
 * Turns a refused snapshot into the message the user reads, one text for each refusal reason;
 * NoSource, and any reason the switch does not name, fall through to the closing message about the
 * missing capture services.
 */
#include "capture/snapshot_refusal.h"

namespace qirvo {

std::string snapshotRefusedMessage(const SnapshotRefused& refused) {
  switch (refused.reason) {
    case SnapshotRefusal::Denied: {
      // An empty howToAllow gives a general pointer to the desktop's settings; otherwise the given
      // place is quoted.
      const std::string where =
          refused.howToAllow.empty() ? "桌面的设置" : "“" + refused.howToAllow + "”";
      return "桌面拒绝了截图：Qirvo没有读取屏幕的权限。\n请在" + where +
             "中允许应用程序截取屏幕，然后再按截图。";
    }
    case SnapshotRefusal::NoAnswer:
      return "桌面在几秒内没有交出屏幕画面，截图没有打开。\n"
             "如果桌面正在询问是否允许截取屏幕，请选择“允许”，然后再按截图。";
    case SnapshotRefusal::NoSource:
      break;
  }
  return "这个桌面不让程序读取屏幕，无法截图。\n"
         "(需要桌面门户 xdg-desktop-portal 的截图服务，或 wlroots 桌面的 screencopy。)";
}

}  // namespace qirvo
