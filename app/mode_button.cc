#include "app/mode_button.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace miravel {

void ModeButton::nextCheckState() {
  setChecked(true);
  if (partner_ != nullptr) partner_->setChecked(false);
}

void ModeButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  if (isChecked()) option.state |= QStyle::State_Sunken;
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
