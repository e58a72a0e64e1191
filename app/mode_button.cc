#include "app/mode_button.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace miravel {

QPalette ModeButton::PressedPalette(QPalette palette) {
  // A face tinted with the selection's colour, which no disabled button
  // has: grey would read as one that cannot be pressed. The text stays the
  // button's own.
  const QColor face = palette.color(QPalette::Active, QPalette::Button);
  const QColor tint = palette.color(QPalette::Active, QPalette::Highlight);
  auto mixed = [&](int a, int b) { return (a * 2 + b) / 3; };
  const QColor pressed(mixed(face.red(), tint.red()), mixed(face.green(), tint.green()),
                       mixed(face.blue(), tint.blue()));
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Button, pressed);
  }
  return palette;
}

// The dialog model turns the buttons on and off; a click only tells it.
void ModeButton::nextCheckState() {}

void ModeButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  if (isChecked()) {
    option.state |= QStyle::State_Sunken | QStyle::State_On;
    option.palette = PressedPalette(option.palette);
  }
  painter.drawControl(QStyle::CE_PushButton, option);
}

void ModeButton::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (partner_ != nullptr) partner_->setFocus(Qt::TabFocusReason);
      return;
    default:
      QPushButton::keyPressEvent(event);
  }
}

}  // namespace miravel
