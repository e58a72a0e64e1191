// Dialog units: the template's measure of a control's place, a quarter of
// the dialog font's average character width across and an eighth of its
// height down, so a dialog keeps its proportions in any font and at any
// screen density.
#ifndef MIRAVEL_APP_DIALOG_UNITS_H_
#define MIRAVEL_APP_DIALOG_UNITS_H_

#include <QFont>
#include <QRect>
#include <QSize>

class QWidget;

namespace miravel {

// "ＭＳ Ｐゴシック" 9 pt where it exists, otherwise an installed Japanese
// proportional Gothic at the same size.
QFont DialogFont();

// Average character width and height, in pixels, of `font`.
QSize BaseUnits(const QFont& font);

QRect ToPixels(const QRect& dialog_units, QSize base_units);

// Sizes `dialog` and places each child that carries a "dialogUnits"
// property, through the dialog's font. A drop-down list keeps its own
// height: its template height includes the list that drops down.
void ApplyDialogUnits(QWidget* dialog);

}  // namespace miravel

#endif  // MIRAVEL_APP_DIALOG_UNITS_H_
