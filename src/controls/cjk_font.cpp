/*
 * Switches the application font to one fallback family only when the current family lacks
 * Simplified Chinese and that fallback is installed; otherwise it returns false and changes
 * nothing.
 */
#include "controls/cjk_font.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

namespace kavro::controls {

bool ensureCjkFont() {
  const QString current = QFontInfo(QApplication::font()).family();
  if (QFontDatabase::writingSystems(current).contains(QFontDatabase::SimplifiedChinese)) return false;
  const QString fallback = QStringLiteral("WenQuanYi Micro Hei");
  if (!QFontDatabase::families(QFontDatabase::SimplifiedChinese).contains(fallback)) return false;
  QFont font = QApplication::font();
  font.setFamily(fallback);
  QApplication::setFont(font);
  return true;
}

}  // namespace kavro::controls
