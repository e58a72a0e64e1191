#include "app/dialog_units.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QVariant>
#include <QWidget>

#include "app/model/dialog_model.h"

namespace miravel {

QFont DialogFont() {
  const QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
  // The template's face and Windows' Japanese UI faces where they are
  // installed; else those of Linux. Fontconfig names a family in the
  // locale's language where the font has a name in it: "IPA Pゴシック" for
  // a Japanese user, "IPAPGothic" for others.
  QStringList names;
  for (std::string_view face : DialogFaces()) names << QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
  names.insert(1, QStringLiteral("MS PGothic"));
  names << QStringLiteral("IPAPGothic") << QStringLiteral("IPA Pゴシック") << QStringLiteral("Noto Sans CJK JP")
        << QStringLiteral("IPAGothic") << QStringLiteral("IPAゴシック");
  for (const QString& name : names) {
    if (families.contains(name)) return QFont(name, 9);
  }
  QFont font;
  font.setPointSize(9);
  return font;
}

QSize BaseUnits(const QFont& font) {
  QFontMetrics metrics(font);
  int alphabet = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Averages over 52 letters, rounded to nearest: 312 pixels give 312 / 26 = 12, then (12 + 1) / 2
  // = 6.
  return {(alphabet / 26 + 1) / 2, metrics.height()};
}

QRect ToPixels(const QRect& du, QSize base) {
  // The added 2 and 4 round to nearest. With a base of 6 by 13, 7 units across give 44 / 4 = 11
  // and 14 down give 186 / 8 = 23.
  auto x = [&](int v) { return (v * base.width() + 2) / 4; };
  auto y = [&](int v) { return (v * base.height() + 4) / 8; };
  return {x(du.x()), y(du.y()), x(du.width()), y(du.height())};
}

void ApplyDialogUnits(QWidget* dialog) {
  QSize base = BaseUnits(dialog->font());
  dialog->setFixedSize(ToPixels(dialog->property("dialogUnits").toRect(), base).size());
  for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    QVariant units = child->property("dialogUnits");
    if (!units.isValid()) continue;
    QRect place = ToPixels(units.toRect(), base);
    if (qobject_cast<QComboBox*>(child) != nullptr) {
      place.setHeight(child->sizeHint().height());
    }
    child->setGeometry(place);
  }
}

}  // namespace miravel
