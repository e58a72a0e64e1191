// The dialog from the keyboard and in Japanese throughout: every tab stop,
// the About box without a mouse, Qt's own texts, the states one can see,
// and where the help opens.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "app/about_dlg.h"
#include "app/file_chooser.h"
#include "app/convert_dlg.h"
#include "app/help_window.h"
#include "app/mode_button.h"
#include "app/translations.h"
#include "convert/converters.h"
#include "request/request.h"
#include "tests/app_fakes.h"
#include "tests/request_fixture.h"
#include "tests/test_util.h"
#include "ui_convert_dlg.h"

namespace miravel {

class KeyboardTest : public QObject {
  Q_OBJECT

 private:
  testing::RecordingSink sink_;
  testing::AnsweringChooser chooser_;
  std::unique_ptr<CConvertDlg> dlg_;

  Ui::ConvertDlg& ui() { return dlg_->ui(); }

  // Runs `check` on the next modal window to open, then closes it; a
  // window left open is closed after five seconds.
  static void OnNextModal(std::function<void(QWidget*)> check) {
    QTimer::singleShot(0, [check] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr) modal = QApplication::activePopupWidget();
      check(modal);
      if (modal != nullptr) modal->close();
    });
    QTimer::singleShot(5000, [] {
      if (QWidget* w = QApplication::activePopupWidget()) w->close();
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
  }

 private slots:
  void initTestCase() { QVERIFY(LoadTranslations(*qApp)); }

  void init() {
    dlg_ = std::make_unique<CConvertDlg>(&sink_, &chooser_);
    dlg_->show();
    QVERIFY(QTest::qWaitForWindowActive(dlg_.get()));
  }
  void cleanup() { dlg_.reset(); }

  void tabReachesEveryStopWithNeitherModeOn() {
    const QList<QWidget*> stops = {
        ui().linkSoftList,  ui().dataTypeList,   ui().pi3000Check,       ui().toOrganizerButton,
        ui().toZaurusButton, ui().inputPathEdit,  ui().outputPathEdit,    ui().executeButton,
        ui().exitButton,    ui().helpButton,     ui().browseInputButton, ui().browseOutputButton};
    QCOMPARE(QApplication::focusWidget(), stops[0]);
    for (int i = 1; i <= stops.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), stops[i % stops.size()]);
    }
    QVERIFY(!ui().toOrganizerButton->isChecked() && !ui().toZaurusButton->isChecked());
  }

  void spacePressesTheFocusedModeButtonAndArrowsMove() {
    ui().toZaurusButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ui().toZaurusButton, Qt::Key_Space);
    QVERIFY(ui().toZaurusButton->isChecked());
    QTest::keyClick(ui().toZaurusButton, Qt::Key_Space);  // pressed again, it stays on
    QVERIFY(ui().toZaurusButton->isChecked());
    QTest::keyClick(ui().toZaurusButton, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), ui().toOrganizerButton);
    QTest::keyClick(ui().toOrganizerButton, Qt::Key_Space);
    QVERIFY(ui().toOrganizerButton->isChecked());
    QVERIFY(!ui().toZaurusButton->isChecked());
    QCOMPARE(dlg_->model().direction(), Direction::kToOrganizer);
  }

  void aboutOpensOnAltA() {
    QString title;
    OnNextModal([&](QWidget* w) { title = w != nullptr ? w->windowTitle() : QString(); });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QCOMPARE(title, QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報 Miravel"));
  }

  // Shift+F10 and the Menu key: the focused control's context menu, with
  // About, on a list as in an edit field (under the field's own entries).
  void aboutIsInTheKeyboardContextMenuOfEveryControl() {
    for (bool shift_f10 : {false, true}) {
      for (QWidget* control : {static_cast<QWidget*>(ui().linkSoftList), static_cast<QWidget*>(ui().pi3000Check),
                               static_cast<QWidget*>(ui().inputPathEdit),
                               static_cast<QWidget*>(ui().toZaurusButton), static_cast<QWidget*>(ui().exitButton)}) {
        control->setFocus(Qt::TabFocusReason);
        QStringList entries;
        OnNextModal([&](QWidget* w) {
          if (auto* menu = qobject_cast<QMenu*>(w)) {
            for (QAction* a : menu->actions()) entries << a->text();
          }
        });
        if (shift_f10) {
          QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier);
        } else {  // what the Menu key gives
          QContextMenuEvent key(QContextMenuEvent::Keyboard, control->rect().center(),
                                control->mapToGlobal(control->rect().center()));
          QApplication::sendEvent(control, &key);
        }
        QVERIFY2(entries.contains(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(Miravel) (&A)...")),
                 qPrintable(control->objectName() + ": " + entries.join(u'|')));
        if (control == ui().inputPathEdit) {
          QVERIFY2(entries.first().startsWith(QStringLiteral("元に戻す")), qPrintable(entries.join(u'|')));
        }
      }
    }
  }

  // The save dialog, answered from the keyboard: a name typed without a
  // suffix gets the chosen filter's; one with a suffix keeps it.
  void aSavedNameGetsItsFiltersSuffix() {
    testing::TempDir dir;
    // The calendar's filter comes after CSV and every file, in the
    // registry's order.
    const OutputEntry* calendar = Outputs().Find(OutputKind::kCalendar);
    const int calendar_filter = static_cast<int>(1 + (calendar - Outputs().data()));
    const QString ics = QString::fromUtf8(calendar->suffix.data(), static_cast<qsizetype>(calendar->suffix.size()));
    const struct {
      int filter;  // from the first, by Down presses
      QString typed, saved;
    } cases[] = {
        {0, QStringLiteral("out"), QStringLiteral("out.csv")},
        {calendar_filter, QStringLiteral("予定"), QStringLiteral("予定") + ics},
        {1, QStringLiteral("plain"), QStringLiteral("plain")},
        {calendar_filter, QStringLiteral("list.txt"), QStringLiteral("list.txt")},
    };
    QtFileChooser chooser;
    for (const auto& c : cases) {
      QTimer::singleShot(100, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        dialog->setDirectory(QString::fromStdString(dir.path().string()));
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; i < c.filter; ++i) QTest::keyClick(types, Qt::Key_Down);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setFocus();
        testing::TypeText(name, c.typed);
        QTest::keyClick(name, Qt::Key_Return);
      });
      QTimer::singleShot(5000, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
      });
      std::optional<QString> saved = chooser.SaveFile(dlg_.get());
      QVERIFY(saved.has_value());
      QCOMPARE(QFileInfo(*saved).fileName(), c.saved);
    }
  }

  void fileDialogsSpeakJapanese() {
    QFileDialog dialog(dlg_.get());
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList buttons;
    for (QPushButton* b : dialog.findChild<QDialogButtonBox*>()->findChildren<QPushButton*>()) {
      buttons << b->text();
    }
    QVERIFY2(buttons.contains(QStringLiteral("保存(&S)")), qPrintable(buttons.join(u'|')));
    QVERIFY2(buttons.contains(QStringLiteral("キャンセル")), qPrintable(buttons.join(u'|')));
  }

  void firstFocusAndPressedModeAreSeen() {
    QStyleOptionComboBox list;
    list.initFrom(ui().linkSoftList);
    QVERIFY(list.state & QStyle::State_HasFocus);
    QVERIFY(list.state & QStyle::State_KeyboardFocusChange);  // the style draws the focus frame
    // The mode that is on is drawn as a push button held down, on a face
    // clearly darker than the other's, tinted as no disabled button is, and
    // with the text of an enabled button.
    QTest::mouseClick(ui().toZaurusButton, Qt::LeftButton);
    ui().linkSoftList->setFocus();
    QImage on = ui().toZaurusButton->grab().toImage();
    QImage off = ui().toOrganizerButton->grab().toImage();
    QPushButton pressed(ui().toZaurusButton->text(), dlg_.get());
    pressed.setGeometry(ui().toZaurusButton->geometry());
    pressed.setFont(ui().toZaurusButton->font());
    pressed.setPalette(ModeButton::PressedPalette(ui().toZaurusButton->palette()));
    pressed.setCheckable(true);
    pressed.setChecked(true);
    pressed.setDown(true);
    QCOMPARE(on, pressed.grab().toImage());
    auto face = [](const QImage& image) {  // the grey of the face's middle row, left of the label
      return qGray(image.pixel(4, image.height() / 2));
    };
    QVERIFY2(face(off) - face(on) >= 40, qPrintable(QStringLiteral("%1 on %2").arg(face(on)).arg(face(off))));
    const QRgb on_face = on.pixel(4, on.height() / 2);
    QVERIFY2(qBlue(on_face) - qRed(on_face) >= 30, qPrintable(QColor(on_face).name()));
    // The text's darkest pixels: an enabled button's, not a disabled one's.
    auto ink = [](const QImage& image) {
      int darkest = 255;
      for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
        for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
      }
      return darkest;
    };
    QPushButton disabled(ui().toOrganizerButton->text(), dlg_.get());
    disabled.setGeometry(ui().toOrganizerButton->geometry());
    disabled.setFont(ui().toOrganizerButton->font());
    disabled.setEnabled(false);
    const int on_ink = ink(on), off_ink = ink(off), disabled_ink = ink(disabled.grab().toImage());
    QVERIFY2(std::abs(on_ink - off_ink) <= 16 && disabled_ink - on_ink >= 40,
             qPrintable(QStringLiteral("text %1 on, %2 off, %3 disabled").arg(on_ink).arg(off_ink).arg(disabled_ink)));
  }

  void helpOpensBesideTheDialog() {
    const QRect screen(0, 0, 1024, 768);
    const struct {
      QRect dialog;
      bool fits_beside;
    } cases[] = {
        {QRect(347, 254, 330, 260), true},  // centred
        {QRect(0, 0, 330, 260), true},      // at the left edge
        {QRect(600, 500, 330, 260), true},  // near the bottom right
        {QRect(100, 0, 824, 600), false},   // no room on either side
    };
    for (const auto& c : cases) {
      QRect help = PlaceBeside(c.dialog, screen, HelpWindow::WantedSize());
      QVERIFY(screen.contains(help));
      QVERIFY(help.width() >= 320 || help.width() == screen.width());
      QCOMPARE(!help.intersects(c.dialog), c.fits_beside);
    }
    QCOMPARE(PlaceBeside(QRect(0, 0, 100, 100), QRect(0, 0, 400, 300), {560, 620}).size(), QSize(320, 300));
  }

  void aFileFailureGivesItsReasonInJapanese() {
    testing::TempDir dir;
    testing::WriteFile(dir / "in.csv", testing::InputHeaders(ScheduleZaurusToOrganizer) +
                                           testing::Sjis("\" \",\" \",\"会議\",97/03/15,10:00:00,11:00:00,\"0\"\r\n"));
    testing::RecordingUi request;
    RunRequest(testing::Request{0, 0, 0, dir / "in.csv", "/dev/full"}.For(), request);
    // Its first line; a device keeps what it was given, as the next one says.
    QCOMPARE(QString::fromStdString(testing::OnlyMessage(request).text).section(u'\n', 0, 0),
             QStringLiteral("/dev/fullへの書き込み中にエラーが発生しました（デバイスに空き領域がありません）"));
  }
};

}  // namespace miravel

QTEST_MAIN(miravel::KeyboardTest)
#include "app_keyboard_test.moc"
