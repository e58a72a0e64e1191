// One of the two mode buttons: a radio button drawn as a push button. The
// one that is on is drawn pressed, sunken as the platform's style draws a
// push button held down, and plainly enabled. A click changes nothing by itself: the dialog tells
// the model and shows what it holds. Unlike buttons of an exclusive
// group, both stay tab stops, and an arrow key moves to the other.
#ifndef MIRAVEL_APP_MODE_BUTTON_H_
#define MIRAVEL_APP_MODE_BUTTON_H_

#include <QPalette>
#include <QPushButton>

namespace miravel {

class ModeButton : public QPushButton {
  Q_OBJECT

 public:
  explicit ModeButton(QWidget* parent = nullptr) : QPushButton(parent) {}

  // The other button of the pair, which an arrow key moves to.
  void SetPartner(ModeButton* partner) { partner_ = partner; }

  // The colours of the button that is on, drawn as the platform style
  // draws a push button held down: a face that tells it at a glance, with
  // the text of an enabled button.
  static QPalette PressedPalette(QPalette palette);

 protected:
  void nextCheckState() override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ModeButton* partner_ = nullptr;
};

}  // namespace miravel

#endif  // MIRAVEL_APP_MODE_BUTTON_H_
