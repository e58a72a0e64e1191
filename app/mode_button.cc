#include "app/mode_button.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace miravel {

QPalette ModeButton::PressedPalette(QPalette palette) {
  // The face of a button held down, dark enough to tell at a glance.
  palette.setColor(QPalette::Button, palette.color(QPalette::Button).darker(118));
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
