// The real dialog, driven as a user drives it, on Qt's offscreen platform.
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyleOption>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRawFont>
#include <QTableView>
#include <QTextBrowser>
#include <QTextLayout>
#include <QTimer>
#include <QElapsedTimer>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <QUrl>
#include <QtTest>

#include "app/about_dlg.h"
#include "app/convert_dlg.h"
#include "app/preview_window.h"
#include "app/dialog_units.h"
#include "app/file_chooser.h"
#include "app/message_sink.h"
#include "app/model/dialog_model.h"
#include "app/progress_window.h"
#include "convert/converters.h"
#include "tests/slow_read_env.h"
#include "convert/choices.h"
#include "request/outputs.h"
#include "tests/app_fakes.h"
#include "tests/test_util.h"
#include "ui_about_dlg.h"
#include "ui_convert_dlg.h"

namespace miravel {

using testing::AnsweringChooser;
using testing::RecordingSink;
using testing::Shown;
using testing::TypeText;

// Sends key, mouse and drag events to the conversion dialog, then checks its controls, its model,
// the recorded messages and the files on disk. Qt Test calls init() before and cleanup() after
// every test slot and data row, so each starts with a new dialog, an empty folder and emptied
// fakes. Execute() carries a run from the controls to the message that the recording sink
// received. Calls that open a modal window do not return until it closes, so a test that looks
// inside one must queue a timer for that beforehand.
class DialogTest : public QObject {
  Q_OBJECT

 private:
  // The dialog is given pointers to sink_ and chooser_. Members are destroyed in reverse order, so
  // both must stay declared before dlg_ to outlive it.
  RecordingSink sink_;
  AnsweringChooser chooser_;
  std::unique_ptr<CConvertDlg> dlg_;
  std::unique_ptr<testing::TempDir> dir_;

  // Looks the dialog up at each call. A test may put another dialog in dlg_, so a reference kept
  // across that change would dangle.
  Ui::ConvertDlg& ui() { return dlg_->ui(); }

  // Picks entry `index` of a list from the keyboard, as a user may.
  static void Pick(QComboBox* list, int index) {
    list->setFocus();
    // Moves down only. From -1, nothing chosen, index 1 takes two presses; index -1 takes none,
    // and neither does a list already on the entry, which lets Execute() run again in the same
    // test.
    for (int i = list->currentIndex(); i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
  }

  // Sets the controls as a user would, then clicks 実行.
  const Shown& Execute(int link, int type, int mode, const QString& in, const QString& out) {
    Pick(ui().linkSoftList, link);
    Pick(ui().dataTypeList, type);
    // QCOMPARE leaves its function with a bare return when it fails, which does not compile in one
    // that returns a value; the lambda gives it a void function to leave. The failure is recorded,
    // but Execute() itself goes on.
    [&] {
      QCOMPARE(ui().linkSoftList->currentIndex(), link);
      QCOMPARE(ui().dataTypeList->currentIndex(), type);
    }();
    // A mode of -1 clicks neither button and so leaves the direction unchosen.
    if (mode == 0) QTest::mouseClick(ui().toOrganizerButton, Qt::LeftButton);
    if (mode == 1) QTest::mouseClick(ui().toZaurusButton, Qt::LeftButton);
    ui().inputPathEdit->setFocus();
    TypeText(ui().inputPathEdit, in);
    ui().outputPathEdit->setFocus();
    TypeText(ui().outputPathEdit, out);
    // Counted before the click, so that a run showing no message, or more than one, is told apart
    // from a run showing exactly one.
    std::size_t before = sink_.shown.size();
    QTest::mouseClick(ui().executeButton, Qt::LeftButton);
    [&] { QCOMPARE(sink_.shown.size(), before + 1); }();
    // Static because the function returns a reference, which to a plain local would dangle. Its
    // text matches no expected message, so the caller's own comparison fails as well. The other
    // result refers into sink_.shown, so a caller that keeps it takes a copy.
    static const Shown kNone{QStringLiteral("<no single message>"), {}, -1, false};
    return sink_.shown.size() == before + 1 ? sink_.shown.back() : kNone;
  }

  // Builds a name in this test's own folder and creates nothing there.
  QString Path(const char* name) { return QString::fromStdString(*dir_ / name); }

  void WriteZaurusSchedule(const QString& path) {
    // A header line and one well-formed record, seven fields each, in the Shift_JIS the converter
    // reads. The tests that use it count on the single record, as in 1データ.
    testing::WriteFile(path.toStdString(),
                       testing::Sjis("\"S\",\"アラーム\",\"スケジュール内容\",\"予定日\",\"開始時間\","
                                     "\"終了時間\",\"アラーム時間\"\r\n"
                                     "\" \",\" \",\"会議\",97/03/15,10:00:00,11:00:00,\"0\"\r\n"));
  }

 private slots:
  void init() {
    // The fakes are emptied before the new dialog gets their addresses, so message and question
    // counts start at zero in each test.
    sink_ = {};
    chooser_ = {};
    dir_ = std::make_unique<testing::TempDir>();
    dlg_ = std::make_unique<CConvertDlg>(&sink_, &chooser_);
    dlg_->show();
    // Focus, clicks and key presses need a window that is really shown, so the test body must not
    // start before this.
    QVERIFY(QTest::qWaitForWindowExposed(dlg_.get()));
  }

  // Runs after a failed test too, so a dialog left open does not reach into the next one.
  void cleanup() { dlg_.reset(); }

  void startsWithNothingChosen() {
    QCOMPARE(dlg_->windowTitle(), QStringLiteral("Miravel"));
    QVERIFY(!(dlg_->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(dlg_->windowFlags() & Qt::WindowMaximizeButtonHint));
    // -1 is Qt's index for no selection; a combo box filled with items would otherwise tend to
    // start on its first.
    QCOMPARE(ui().linkSoftList->currentIndex(), -1);
    QCOMPARE(ui().dataTypeList->currentIndex(), -1);
    // The lists are the converter table's, item for item, in its order.
    auto items = [](QComboBox* list) {
      QStringList texts;
      for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
      return texts;
    };
    auto labels = [](const auto& table) {
      QStringList texts;
      // The label is passed with its size, so it need not end in a null byte.
      for (const auto& choice : table) texts << QString::fromUtf8(choice.label.data(), choice.label.size());
      return texts;
    };
    QCOMPARE(items(ui().linkSoftList), labels(kLinkFormats));
    QCOMPARE(items(ui().dataTypeList), labels(kDataTypes));
    // Ties the two buttons to the order of kDirections: entry 0 is the organizer direction, entry
    // 1 the Zaurus one. Execute() numbers its modes the same way.
    QCOMPARE(ui().toOrganizerButton->text(), labels(kDirections)[0]);
    QCOMPARE(ui().toZaurusButton->text(), labels(kDirections)[1]);
    QVERIFY(!ui().linkSoftList->isEditable());
    QVERIFY(!ui().toOrganizerButton->isChecked());
    QVERIFY(!ui().toZaurusButton->isChecked());
    QVERIFY(ui().inputPathEdit->text().isEmpty());
    QVERIFY(ui().outputPathEdit->text().isEmpty());
    QVERIFY(!ui().pi3000Check->isChecked());
    QCOMPARE(dlg_->focusWidget(), ui().linkSoftList);
    // Unchecked buttons alone would not show this: the model too must hold no direction, rather
    // than a default one.
    QCOMPARE(dlg_->model().direction(), std::nullopt);
  }

  void tabOrderFollowsTheTemplate() {
    // The order is part of the expectation: a control added to the dialog that takes focus must be
    // put in here at its place, or the walk below stops at it.
    QList<QWidget*> expected = {ui().linkSoftList,     ui().dataTypeList,      ui().pi3000Check,
                                ui().toOrganizerButton, ui().toZaurusButton,   ui().inputPathEdit,
                                ui().outputPathEdit,    ui().executeButton,     ui().exitButton,
                                ui().helpButton,        ui().browseInputButton, ui().browseOutputButton};
    QWidget* w = ui().linkSoftList;
    for (int i = 1; i < expected.size(); ++i) {
      // The focus chain also holds widgets that take no focus, such as labels, and the Tab key
      // passes over them; the walk skips them likewise.
      w = w->nextInFocusChain();
      while (w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
      QCOMPARE(w, expected[i]);
    }
  }

  void controlsSitWhereTheTemplatePutsThem() {
    // The template's numbers are in dialog units, scaled here by the base units of the font in
    // use. The expected pixels thus follow the font instead of being fixed.
    QSize base = BaseUnits(dlg_->font());
    QCOMPARE(dlg_->size(), ToPixels({0, 0, 187, 137}, base).size());
    QCOMPARE(ui().executeButton->geometry(), ToPixels({145, 41, 36, 14}, base));
    QCOMPARE(ui().inputPathEdit->geometry(), ToPixels({21, 94, 118, 14}, base));
    // Only the left edge is compared; the height of 37 given for the list is not checked against
    // the widget.
    QCOMPARE(ui().linkSoftList->x(), ToPixels({36, 7, 103, 37}, base).x());
    // The frame lies behind the mode buttons, so clicks reach them.
    QCOMPARE(dlg_->childAt(ui().toZaurusButton->geometry().center()), ui().toZaurusButton);
  }

  void everyTextHasGlyphsInTheDialogFont() {
    // A raw font is one physical font, without the fallback to other fonts that Qt applies when
    // drawing. A missing glyph is therefore found even where the screen would show one borrowed
    // from elsewhere.
    QRawFont raw = QRawFont::fromFont(dlg_->font(), QFontDatabase::Japanese);
    QVERIFY(raw.isValid());
    QStringList texts;
    for (QWidget* w : dlg_->findChildren<QWidget*>()) {
      // The & marks the mnemonic and is not drawn as a character, so it is taken out before the
      // check.
      if (auto* b = qobject_cast<QAbstractButton*>(w)) texts << b->text().remove('&');
      if (auto* l = qobject_cast<QLabel*>(w)) texts << l->text();
      if (auto* g = qobject_cast<QGroupBox*>(w)) texts << g->title();
      if (auto* c = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
      }
    }
    // Texts that sit in no child widget's label: the menu entry for the About box and one of the
    // messages.
    texts << QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(Miravel) (&A)...リンクソフト名が未入力です");
    for (const QString& text : texts) {
      // Goes by UTF-16 unit, which is a whole character as long as the texts stay within the Basic
      // Multilingual Plane.
      for (QChar c : text) {
        QVERIFY2(raw.supportsCharacter(c), qPrintable(QStringLiteral("no glyph for ") + c + " in " + text));
      }
    }
  }

  // As a Japanese user sees them, with the font the package brings: every
  // label, button, list item and About line whole in its control.
  void everyTextFitsItsControl() {
    // A proportional UI Gothic at 9 points, not a monospaced one.
    QFontInfo font(dlg_->font());
    // In a monospaced font i and W advance equally, so a strict less-than is enough to tell a
    // proportional one.
    QVERIFY2(dlg_->fontMetrics().horizontalAdvance(u'i') < dlg_->fontMetrics().horizontalAdvance(u'W'),
             qPrintable(font.family()));
    QCOMPARE(font.pointSize(), 9);
    CAboutDlg about;
    // Gathers each text that is too wide, so one failing run lists them all instead of stopping at
    // the first.
    QStringList cut;
    auto check = [&](QWidget* w, const QString& text, const QRect& room) {
      int needs = w->fontMetrics().horizontalAdvance(text);
      if (needs > room.width()) cut << QStringLiteral("%1 \"%2\": %3 > %4").arg(w->objectName(), text).arg(needs).arg(room.width());
    };
    // The casts give both pointers one type, which the braced list needs.
    for (QWidget* dialog : {static_cast<QWidget*>(dlg_.get()), static_cast<QWidget*>(&about)}) {
      for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (auto* l = qobject_cast<QLabel*>(w)) {
          if (!l->text().isEmpty()) check(w, l->text(), l->contentsRect());
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
          // The style is asked for the room inside the button's frame, since the widget's full
          // width would let text run under the border.
          QStyleOptionButton option;
          option.initFrom(b);
          option.text = b->text();
          check(w, b->text().remove('&'), b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b));
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
          QStyleOptionButton option;
          option.initFrom(c);
          option.text = c->text();
          check(w, c->text(), c->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, c));
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
          QStyleOptionGroupBox option;
          option.initFrom(g);
          option.text = g->title();
          // The style places the title from this option, so it must be told that there is a label,
          // its text and its alignment before it is asked for the rectangle.
          option.subControls = QStyle::SC_GroupBoxLabel;
          option.textAlignment = g->alignment();
          check(w, g->title(), g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g));
        } else if (auto* list = qobject_cast<QComboBox*>(w)) {
          QStyleOptionComboBox option;
          option.initFrom(list);
          QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
          // Each entry is measured, not just the one showing, because the user may choose any of
          // them. The room is the edit field, without the arrow.
          for (int i = 0; i < list->count(); ++i) check(w, list->itemText(i), field);
        }
      }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    // Its picture is not text, so the loop above says nothing of it; it must fit in both
    // directions.
    QLabel* icon = about.ui().iconLabel;
    QVERIFY(icon->width() >= icon->pixmap().width() && icon->height() >= icon->pixmap().height());
  }

  // Wrapped at any width, a message's lines never part the katakana of a
  // word ("デバイ" / "ス").
  void messagesBreakBetweenWordsOnly() {
    // KeepWordsWhole works by putting word joiners (U+2060) between characters, so the text laid
    // out here is longer than the one written.
    const QString text = QString::fromStdString(KeepWordsWhole(
        "/tmp/出力.csvへの書き込み中にエラーが発生しました（デバイスに空き領域がありません）"));
    auto katakana = [](QChar c) {
      // U+30A1 to U+30FA are the full-width katakana and U+30FC is the long vowel mark, which
      // belongs to the word too, as in エラー.
      return (c >= QChar(0x30A1) && c <= QChar(0x30FA)) || c == QChar(0x30FC);
    };
    // Walks from `at` in the direction of `step` past any joiners. Running off either end gives a
    // null QChar, which is not katakana, so the edges of the text never count as a parted word.
    auto visible = [&](int at, int step) {  // the next character that is not a joiner
      while (at >= 0 && at < text.size() && text[at] == QChar(0x2060)) at += step;
      return at >= 0 && at < text.size() ? text[at] : QChar();
    };
    // Widths 60, 63 and so on up to 399, 114 in all, so that the line ends fall at many different
    // places in the text.
    for (int width = 60; width <= 400; width += 3) {
      QTextLayout layout(text, dlg_->font());
      layout.beginLayout();
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line has no extent until its width is set, so the end must be read after this.
        line.setLineWidth(width);
        int end = line.textStart() + line.textLength();
        // The end of the last line is the end of the text and parts nothing. At any other end, the
        // nearest visible characters on both sides must not both be katakana.
        if (end < text.size()) {
          QVERIFY2(!(katakana(visible(end - 1, -1)) && katakana(visible(end, 1))),
                   qPrintable(QStringLiteral("%1 px: ").arg(width) + text.left(end)));
        }
      }
      layout.endLayout();
    }
  }

  void modeButtonsStayOneOn() {
    QTest::mouseClick(ui().toZaurusButton, Qt::LeftButton);
    // A second click would switch an ordinary checkable button off again; here it must stay on.
    QTest::mouseClick(ui().toZaurusButton, Qt::LeftButton);
    QVERIFY(ui().toZaurusButton->isChecked());
    QTest::mouseClick(ui().toOrganizerButton, Qt::LeftButton);
    QVERIFY(ui().toOrganizerButton->isChecked());
    QVERIFY(!ui().toZaurusButton->isChecked());
  }

  // An index of -1 leaves that control alone. The rows follow the order of the dialog's checks:
  // each passes the ones above it and stops at its own. "no input", for instance, has link, type
  // and mode chosen and both paths empty, and the input is what gets reported.
  void executeReportsEachCheck_data() {
    QTest::addColumn<int>("link");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << -1 << -1 << -1 << "" << "" << "リンクソフト名が未入力です";
    QTest::newRow("no type") << 0 << -1 << -1 << "" << "" << "データタイプが未入力です";
    // Index 1 in both lists is the pair that is refused, and it is reported before the missing
    // mode.
    QTest::newRow("zdtran anniversary") << 1 << 1 << -1 << "" << ""
                                        << "ZDTRANでは記念日データ変換できません。";
    QTest::newRow("no mode") << 0 << 0 << -1 << "a" << "b" << "変換モードが未入力です";
    QTest::newRow("no input") << 0 << 0 << 1 << "" << "" << "入力ファイル名が未入力です";
    QTest::newRow("no output") << 0 << 2 << 0 << "a" << "" << "出力ファイル名が未入力です";
    QTest::newRow("same") << 0 << 0 << 0 << "a.csv" << "a.csv"
                          << "入力／出力ファイル名は別にしてください";
  }

  void executeReportsEachCheck() {
    QFETCH(int, link);
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(QString, in);
    QFETCH(QString, out);
    QFETCH(QString, text);
    Shown m = Execute(link, type, mode, in, out);
    QCOMPARE(m.text, text);
    // A refused entry has flags 48 and a beep, where a finished conversion has flags 0 and none.
    QCOMPARE(m.flags, 48);
    QVERIFY(m.beeped);
    QVERIFY(dlg_->isVisible());
  }

  void executeConvertsAndReportsTheCount() {
    WriteZaurusSchedule(Path("in.csv"));
    Shown m = Execute(0, 0, 0, Path("in.csv"), Path("out.csv"));
    QCOMPARE(m.text, QStringLiteral("1データが正常に変換されましました"));
    QCOMPARE(m.title, QStringLiteral("コンバート結果"));
    QCOMPARE(m.flags, 0);
    QVERIFY(!m.beeped);
    // Compares bytes, not decoded text: the record's word must be in the output in Shift_JIS.
    QVERIFY(testing::ReadFile(Path("out.csv").toStdString()).find(testing::Sjis("会議")) !=
            std::string::npos);
  }

  void headerMismatchEmptiesAndFocusesTheInput() {
    testing::WriteFile(Path("in.csv").toStdString(), "not a header\r\n");
    // A check box answers clicks on its box and its text only. The click goes near the left edge
    // at half height because the widget's centre may lie beyond the text.
    QTest::mouseClick(ui().pi3000Check, Qt::LeftButton, {}, QPoint(4, ui().pi3000Check->height() / 2));
    Shown m = Execute(0, 0, 1, Path("in.csv"), Path("out.csv"));
    QCOMPARE(m.title, QStringLiteral("入力ファイルエラー"));
    QVERIFY(m.beeped);
    // Only the input is emptied and focused. The other choices must survive, so that the user can
    // give another file and run again at once.
    QCOMPARE(ui().inputPathEdit->text(), QString());
    QCOMPARE(dlg_->focusWidget(), ui().inputPathEdit);
    QCOMPARE(ui().outputPathEdit->text(), Path("out.csv"));
    QVERIFY(ui().toZaurusButton->isChecked());
    QVERIFY(ui().pi3000Check->isChecked());
    QCOMPARE(ui().linkSoftList->currentIndex(), 0);
    QCOMPARE(ui().dataTypeList->currentIndex(), 0);
  }

  // A conversion of a large input, read slowly: after half a second the
  // progress window shows how far it has come, with the wait cursor; 中止
  // stops it as an interruption does. A short one shows no such window.
  void aLongConversionShowsProgressAndStopsOnCancel() {
    // The header this converter expects, then the same record of 47 bytes over and over up to
    // 8,000,000 bytes, which makes about 170,000 records.
    std::string big = testing::InputHeaders(ScheduleZaurusToOrganizer);
    const std::string record = testing::Sjis("\" \",\" \",\"会議\",97/03/15,10:00:00,11:00:00,\"0\"\r\n");
    while (big.size() < 8'000'000) big += record;
    testing::WriteFile(Path("big.csv").toStdString(), big);
    // Given a sleep of 40 ms to slow the reading, so that the run lasts well past the half second
    // on a fast machine too.
    testing::SlowReadEnv env([] { std::this_thread::sleep_for(std::chrono::milliseconds(40)); });
    // Takes the place of the dialog from init(), which had no such environment. The new one must
    // be shown and exposed in its turn before Execute() sends it anything.
    dlg_ = std::make_unique<CConvertDlg>(&sink_, &chooser_, nullptr, &env);
    dlg_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg_.get()));

    QElapsedTimer clock;
    // -1 means not yet. The timer below uses these as its state, so that the moment of showing is
    // noted once and the button clicked once.
    qint64 shown_at = -1, cancelled_at = -1;
    QString records;
    bool waiting = false;
    QTimer poll;
    // Execute() does not return while the conversion runs, so the window is watched from a timer,
    // which fires as events are handled during the run.
    connect(&poll, &QTimer::timeout, [&] {
      auto* window = qobject_cast<ProgressWindow*>(QApplication::activeModalWidget());
      if (window == nullptr) return;
      if (shown_at < 0) shown_at = clock.elapsed();
      // Waits 300 ms after first seeing the window, to let it show some progress. The label and
      // the cursor are read before the click, because both are gone once the run has ended.
      if (cancelled_at < 0 && clock.elapsed() > shown_at + 300) {
        records = window->records_label()->text();
        waiting = QApplication::overrideCursor() != nullptr &&
                  QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        // Noted before the click, so that the time reported at the end includes handling it.
        cancelled_at = clock.elapsed();
        QTest::mouseClick(window->cancel_button(), Qt::LeftButton);
      }
    });
    poll.start(20);
    clock.start();
    Shown m = Execute(0, 0, 0, Path("big.csv"), Path("out.csv"));
    qint64 stopped_after = clock.elapsed() - cancelled_at;
    poll.stop();
    // The window is due after half a second; 450 leaves 50 ms of tolerance. If it never came,
    // shown_at is still -1 and this fails first.
    QVERIFY2(shown_at >= 450, qPrintable(QString::number(shown_at)));
    QVERIFY2(records.endsWith(QStringLiteral("データ")) && records != QStringLiteral("0データ"), qPrintable(records));
    QVERIFY(waiting);
    QCOMPARE(m.text, QStringLiteral("変換を中断しました。") + Path("out.csv") + QStringLiteral("は空にしました。"));
    QCOMPARE(m.title, QStringLiteral("中断"));
    // The output still exists but is empty, as the message says: a part of the records must not
    // pass for the whole.
    QCOMPARE(testing::ReadFile(Path("out.csv").toStdString()), std::string());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // Reported for the reader of the log; no limit is checked.
    qInfo("中止 stopped the conversion %lld ms after the click", stopped_after);
  }

  void aShortConversionShowsNoProgressWindow() {
    WriteZaurusSchedule(Path("in.csv"));
    bool seen = false;
    QTimer poll;
    // Once true, `seen` stays true, so a window that came and went between two looks at the result
    // still counts.
    connect(&poll, &QTimer::timeout, [&] { seen |= qobject_cast<ProgressWindow*>(QApplication::activeModalWidget()) != nullptr; });
    poll.start(10);
    QCOMPARE(Execute(0, 0, 0, Path("in.csv"), Path("out.csv")).title, QStringLiteral("コンバート結果"));
    QVERIFY(!seen);
  }

  void inputOpenFailureHasNoIcon() {
    Shown m = Execute(0, 0, 0, Path("missing.csv"), Path("out.csv"));
    QCOMPARE(m.text, Path("missing.csv") + "は存在しません。もしくは壊れています。");
    // Flags 0, unlike the refused entries, yet still with a beep. The output must not have been
    // created, since the input is found missing first.
    QCOMPARE(m.flags, 0);
    QVERIFY(m.beeped);
    QVERIFY(!QFile::exists(Path("out.csv")));
  }

  // In the dialog's own world: a UTF-8 input is to be saved again, never
  // given a command; an output that does not open says why on the next
  // line; a run that wrote nothing leaves no new file.
  void messagesSayWhatToDoInTheDialog() {
    // Written without Sjis(), so the header has the right words in UTF-8 bytes and does not match.
    testing::WriteFile(Path("utf8.csv").toStdString(),
                       R"("S","アラーム","スケジュール内容","予定日","開始時間","終了時間","アラーム時間")" "\r\n");
    WriteZaurusSchedule(Path("in.csv"));
    QDir(dir_->path()).mkdir(QStringLiteral("folder"));
    // `first` is the whole first line of the message; `then` need only occur somewhere in the
    // lines after it.
    const struct {
      QString in, out, first, then;
    } cases[] = {
        {Path("utf8.csv"), Path("out.csv"), QStringLiteral("項目フィールド異常です。データが違うか、項目フィールドが壊れています。"),
         QStringLiteral("「名前を付けて保存」")},
        // The system's words, in the language it gives them in here.
        {Path("in.csv"), Path("none/out.csv"), Path("none/out.csv") + QStringLiteral("でエラー発生"),
         QString::fromLocal8Bit(std::strerror(ENOENT))},
        {Path("in.csv"), Path("folder"), Path("folder") + QStringLiteral("でエラー発生"),
         QString::fromLocal8Bit(std::strerror(EISDIR))},
    };
    for (const auto& c : cases) {
      // Execute() types into the fields without emptying them, so each case after the first would
      // start with the previous paths. The lists already stand on entry 0 and need no key.
      ui().inputPathEdit->clear();
      ui().outputPathEdit->clear();
      QString text = Execute(0, 0, 0, c.in, c.out).text;
      // The joiners are invisible but would make the comparisons below fail.
      text.remove(QChar(0x2060));
      QCOMPARE(text.section(u'\n', 0, 0), c.first);
      QVERIFY2(text.section(u'\n', 1).contains(c.then), qPrintable(text));
      QVERIFY2(!text.contains(QStringLiteral("iconv")), qPrintable(text));
    }
    QVERIFY(!QFile::exists(Path("out.csv")));
  }

  void typingReachesTheFields() {
    ui().inputPathEdit->setFocus();
    TypeText(ui().inputPathEdit, QStringLiteral("予定.csv"));
    QCOMPARE(dlg_->model().path(PathField::kInput), "予定.csv");
    // Six characters, two kanji and the four of .csv, though the model's UTF-8 string has ten
    // bytes: the cursor counts characters.
    QCOMPARE(ui().inputPathEdit->cursorPosition(), 6);
    ui().outputPathEdit->setFocus();
    TypeText(ui().outputPathEdit, QStringLiteral("out"));
    QCOMPARE(dlg_->model().path(PathField::kOutput), "out");
  }

  void enterInAFieldRunsExecute() {
    ui().inputPathEdit->setFocus();
    QTest::keyClick(ui().inputPathEdit, Qt::Key_Return);
    QCOMPARE(sink_.shown.size(), std::size_t{1});
    // Nothing has been chosen, so the message for the first check is the proof that Enter reached
    // 実行. Exactly one message means it ran once.
    QCOMPARE(sink_.shown.back().text, QStringLiteral("リンクソフト名が未入力です"));
    QVERIFY(dlg_->isVisible());
  }

  void escapeAndExitEndTheDialog() {
    QTest::keyClick(dlg_.get(), Qt::Key_Escape);
    QVERIFY(!dlg_->isVisible());
    QCOMPARE(dlg_->result(), int(QDialog::Rejected));
    // Escape hides the dialog without destroying it, so the same one can be shown again for the
    // other way out.
    dlg_->show();
    QTest::mouseClick(ui().exitButton, Qt::LeftButton);
    QVERIFY(!dlg_->isVisible());
    QVERIFY(sink_.shown.empty());
  }

  void browseFillsAFieldAndCancelLeavesIt() {
    ui().inputPathEdit->setText(QStringLiteral("typed"));
    // No value stands for a cancelled chooser; the text already in the field must stay.
    chooser_.answer = std::nullopt;
    QTest::mouseClick(ui().browseInputButton, Qt::LeftButton);
    QCOMPARE(ui().inputPathEdit->text(), QStringLiteral("typed"));
    chooser_.answer = Path("chosen.csv");
    QTest::mouseClick(ui().browseOutputButton, Qt::LeftButton);
    QCOMPARE(ui().outputPathEdit->text(), Path("chosen.csv"));
    // A chosen path must reach the model as a typed one does, since the field alone is not enough
    // for a run.
    QCOMPARE(dlg_->model().path(PathField::kOutput), Path("chosen.csv").toStdString());
    QCOMPARE(ui().inputPathEdit->text(), QStringLiteral("typed"));
    QTest::mouseClick(ui().browseInputButton, Qt::LeftButton);
    QCOMPARE(ui().inputPathEdit->text(), Path("chosen.csv"));
    // One cancelled question, one for the output and one for the input.
    QCOMPARE(chooser_.asked, 3);
    QVERIFY(!QFile::exists(Path("chosen.csv")));  // browsing creates nothing
  }

  void fileFiltersOfferBothChoices() {
    QStringList filters = FileFilters();
    QCOMPARE(filters.size(), 2);
    QVERIFY(filters[0].startsWith(QStringLiteral("CSV,TXTﾌｧｲﾙ(*.CSV,*.TXT) (")));
    QVERIFY(filters[0].contains(QStringLiteral("*.csv")));
    QVERIFY(filters[1].startsWith(QStringLiteral("全部(*.*) (")));
    // Then each other kind of the registry, by its filter's label.
    QStringList output = OutputFileFilters();
    // The two common filters stand in for the registry's first kind, and each further kind adds
    // one. Three kinds would make four filters, and kind i is found at place 1 + i, so kind 1 is
    // at place 2.
    QCOMPARE(output.size(), 1 + static_cast<qsizetype>(Outputs().size()));
    QCOMPARE(output.mid(0, 2), filters);
    for (std::size_t i = 1; i < Outputs().size(); ++i) {
      QVERIFY(output[1 + static_cast<qsizetype>(i)].startsWith(QString::fromUtf8(Outputs()[i].filter_label) + " ("));
    }
    // The open dialog's: those of the kinds read.
    QStringList input = InputFileFilters();
    // The same count as for the outputs, but from the registry of kinds that can be read.
    QCOMPARE(input.size(), 1 + static_cast<qsizetype>(Inputs().size()));
    QCOMPARE(input.mid(0, 2), filters);
    for (std::size_t i = 1; i < Inputs().size(); ++i) {
      QVERIFY(input[1 + static_cast<qsizetype>(i)].startsWith(QString::fromUtf8(Inputs()[i].filter_label) + " ("));
    }
  }

  void droppingAFileFillsItsField() {
    WriteZaurusSchedule(Path("dropped.csv"));
    // Sends the enter event before the drop, the order in which Qt delivers them. The events only
    // borrow `data`, so it must live until both have been handled.
    auto drop = [&](QWidget* target, QMimeData* data) {
      QPoint at = target->rect().center();
      QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
      QApplication::sendEvent(target, &enter);
      QDropEvent dropped(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, {});
      QApplication::sendEvent(target, &dropped);
    };
    QMimeData file, text, two;
    file.setUrls({QUrl::fromLocalFile(Path("dropped.csv"))});
    text.setText(QStringLiteral("some text"));
    two.setUrls({QUrl::fromLocalFile(Path("a")), QUrl::fromLocalFile(Path("b"))});
    drop(ui().outputPathEdit, &file);
    QCOMPARE(ui().outputPathEdit->text(), Path("dropped.csv"));
    QCOMPARE(dlg_->model().path(PathField::kOutput), Path("dropped.csv").toStdString());
    // A line edit by itself takes dropped text, so an empty field shows that the dialog's own rule
    // is in force: one file, neither plain text nor two files.
    drop(ui().inputPathEdit, &text);
    drop(ui().inputPathEdit, &two);
    QCOMPARE(ui().inputPathEdit->text(), QString());
    // On the row's label, through the dialog.
    QPoint on_label = ui().inputLabel->geometry().center();
    // The event goes to the dialog itself, and the label's geometry is in the dialog's
    // coordinates, so the position alone must tell which row is meant.
    QDragEnterEvent enter(on_label, Qt::CopyAction, &file, Qt::LeftButton, {});
    QApplication::sendEvent(dlg_.get(), &enter);
    QDropEvent dropped(QPointF(on_label), Qt::CopyAction, &file, Qt::LeftButton, {});
    QApplication::sendEvent(dlg_.get(), &dropped);
    QCOMPARE(ui().inputPathEdit->text(), Path("dropped.csv"));
  }

  void aboutBoxFromItsMenuEntry() {
    auto* action = dlg_->findChild<QAction*>(QStringLiteral("aboutAction"));
    QVERIFY(action != nullptr);
    QCOMPARE(action->text(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(Miravel) (&A)..."));
    QCOMPARE(dlg_->contextMenuPolicy(), Qt::ActionsContextMenu);
    QString title, version;
    bool has_icon = false;
    // Queued before trigger(), which returns only when the box has closed; the timer fires in the
    // box's own event loop. What is checked later is copied out here, while the box still exists.
    QTimer::singleShot(0, [&] {
      auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
      if (about == nullptr) return;
      title = about->windowTitle();
      version = about->ui().versionLabel->text();
      has_icon = !about->ui().iconLabel->pixmap().isNull();
      QTest::mouseClick(about->ui().okButton, Qt::LeftButton);
    });
    // Whatever happens above, no modal box is left open.
    QTimer::singleShot(5000, [] {
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    action->trigger();
    QCOMPARE(title, QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報 Miravel"));
    QCOMPARE(version, QStringLiteral("Miravel Version 1.5"));
    QVERIFY(has_icon);
    QVERIFY(dlg_->isVisible());
  }

  // The preview, opened from the keyboard and from an edit field's
  // context menu: the input's records under the chosen link software and
  // data type, columns named in the format's words, a malformed record
  // marked with its line and reason, the count and the first problem's
  // line in the title; Escape closes it.
  void previewShowsTheRecordsAndClosesOnEscape_data() {
    QTest::addColumn<bool>("from_menu");
    QTest::newRow("Alt+V") << false;
    QTest::newRow("the input field's context menu") << true;
  }
  void previewShowsTheRecordsAndClosesOnEscape() {
    QFETCH(bool, from_menu);
    // Three records under the header. The last has a comma inside its quoted text, which makes
    // seven commas where seven columns need six.
    testing::WriteFile(Path("in.csv").toStdString(),
                       testing::Sjis("\"S\",\"アラーム\",\"スケジュール内容\",\"予定日\",\"開始時間\","
                                     "\"終了時間\",\"アラーム時間\"\r\n"
                                     "\" \",\" \",\"会議\",97/03/15,10:00:00,11:00:00,\"0\"\r\n"
                                     "\"Y\",\" \",\"歯医者\",97/03/18,16:45:00,17:15:00,\"0\"\r\n"
                                     "\" \",\" \",\"a,b\",97/03/19,16:45:00,17:15:00,\"0\"\r\n"));
    Pick(ui().linkSoftList, 0);
    Pick(ui().dataTypeList, 0);
    QTest::mouseClick(ui().toOrganizerButton, Qt::LeftButton);
    ui().inputPathEdit->setFocus();
    TypeText(ui().inputPathEdit, Path("in.csv"));
    QStringList headers, first, marks;
    QString title, line_of_marked, tip;
    bool closed = false;
    // Runs while the preview is open. A wait that fails here leaves only this lambda, so `closed`
    // stays false and the checks at the end fail too.
    auto inspect = [&] {
      auto* window = qobject_cast<PreviewWindow*>(QApplication::activeModalWidget());
      if (window == nullptr) return;
      PreviewTableModel* model = window->model();
      // Counting may still be going on when the window appears; these waits keep handling events
      // until the count and the title are complete.
      QTRY_VERIFY(model->counted());
      QTRY_COMPARE(model->rowCount(), 3);
      QTRY_VERIFY(window->windowTitle().contains(QStringLiteral("3件")));
      title = window->windowTitle();
      for (int c = 0; c < model->columnCount(); ++c) {
        headers << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        first << model->index(0, c).data().toString();
      }
      for (int r = 0; r < model->rowCount(); ++r) {
        marks << (model->index(r, 0).data(PreviewTableModel::kMalformedRole).toBool() ? "marked" : "");
      }
      line_of_marked = model->headerData(2, Qt::Vertical, Qt::DisplayRole).toString();
      tip = model->index(2, 2).data(Qt::ToolTipRole).toString();
      // Sent to the table, as the widget a user would be in, so the key must get from there to the
      // window.
      QTest::keyClick(window->table(), Qt::Key_Escape);
      closed = !window->isVisible();
    };
    // Closes a window that nothing else has closed, so a failing test ends instead of hanging.
    QTimer::singleShot(5000, [] {
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    if (from_menu) {
      QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* action : menu->actions()) {
          if (action->objectName() == QStringLiteral("previewAction")) {
            // The menu is closed first, and the action is triggered from a later turn of the event
            // loop, so that the preview does not open inside the menu's handling. The inspection
            // is queued after the trigger and runs once the preview has its own loop.
            menu->close();
            QTimer::singleShot(0, action, &QAction::trigger);
            QTimer::singleShot(0, inspect);
            return;
          }
        }
        menu->close();
      });
      QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), ui().inputPathEdit->mapToGlobal(QPoint(4, 4)));
      QApplication::sendEvent(ui().inputPathEdit, &event);
      // The window opens from the menu's entry once the menu has closed.
      QTRY_VERIFY(closed);
    } else {
      // Must be queued before the key, because the key press does not return until the preview has
      // closed.
      QTimer::singleShot(0, inspect);
      QTest::keyClick(ui().inputPathEdit, Qt::Key_V, Qt::AltModifier);
    }
    QCOMPARE(headers, (QStringList{"S", "アラーム", "スケジュール内容", "予定日", "開始時間", "終了時間", "アラーム時間"}));
    // Values appear as the converter understands them: 97/03/15 becomes 1997-03-15, and a time is
    // joined to its date. The blank in the S column becomes empty, while the one in the alarm
    // column stays a blank.
    QCOMPARE(first, (QStringList{"", " ", "会議", "1997-03-15", "1997-03-15T10:00:00", "1997-03-15T11:00:00", "0"}));
    QCOMPARE(marks, (QStringList{"", "", "marked"}));
    QCOMPARE(line_of_marked, QStringLiteral("4"));
    QVERIFY2(tip.startsWith(QStringLiteral("4行目: カンマが6個のところ7個あります")), qPrintable(tip));
    QCOMPARE(title, QStringLiteral("in.csv — 3件・最初の問題は4行目"));
    QVERIFY(closed);
    QVERIFY(sink_.shown.empty());
  }

  // Nothing to show says why, over the dialog.
  void previewWithoutAnInputSaysWhy() {
    // The key is sent with nothing chosen, so the preview gives the same first message as 実行 does.
    QTest::keyClick(ui().linkSoftList, Qt::Key_V, Qt::AltModifier);
    QCOMPARE(sink_.shown.size(), std::size_t{1});
    QCOMPARE(sink_.shown.back().text, QStringLiteral("リンクソフト名が未入力です"));
  }

  void helpOpensTheBundledPageAndClosesWithTheDialog() {
    QCOMPARE(ui().helpButton->text(), QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    // A mnemonic works only in the active window, so being shown is not enough for Alt+H.
    dlg_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dlg_.get()));
    QTest::keyClick(dlg_->focusWidget(), Qt::Key_H, Qt::AltModifier);
    QTRY_VERIFY(dlg_->help_window() != nullptr);  // a mnemonic clicks after a short animation
    // A QPointer turns null when its window is destroyed, so the last check can accept either a
    // hidden or a deleted help window without touching freed memory.
    QPointer<HelpWindow> help = dlg_->help_window();
    QVERIFY(help != nullptr);
    QVERIFY(help->isVisible());
    QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("項目フィールド異常です")));
    QTest::mouseClick(ui().exitButton, Qt::LeftButton);
    QTRY_VERIFY(help == nullptr || !help->isVisible());
  }

  // A screen reader names each control by its label, or by its own text.
  void everyControlIsNamedForAScreenReader() {
    // The expected names are without the mnemonic's &, so the button ﾍﾙﾌﾟ(&H) is read as ﾍﾙﾌﾟ(H).
    const struct {
      QWidget* control;
      QString name;
    } cases[] = {
        {ui().linkSoftList, QStringLiteral("ﾘﾝｸｿﾌﾄ")}, {ui().dataTypeList, QStringLiteral("ﾃﾞｰﾀﾀｲﾌﾟ")},
        {ui().pi3000Check, QStringLiteral("PI-3000")},
        {ui().toOrganizerButton, QStringLiteral("ザウルス→オーガナイザー97")},
        {ui().toZaurusButton, QStringLiteral("オーガナイザー97→ザウルス")},
        {ui().inputPathEdit, QStringLiteral("入力")}, {ui().outputPathEdit, QStringLiteral("出力")},
        {ui().executeButton, QStringLiteral("実行")}, {ui().exitButton, QStringLiteral("終了")},
        {ui().helpButton, QStringLiteral("ﾍﾙﾌﾟ(H)")}, {ui().browseInputButton, QStringLiteral("参照")},
        {ui().browseOutputButton, QStringLiteral("参照")},
    };
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(dlg_.get());
    QVERIFY(dialog != nullptr);
    QSet<QWidget*> named;
    for (const auto& c : cases) {
      QAccessibleInterface* control = QAccessible::queryAccessibleInterface(c.control);
      QVERIFY(control != nullptr);
      QCOMPARE(control->text(QAccessible::Name), c.name);
      QCOMPARE(control->parent()->object(), dlg_.get());  // in the dialog's tree
      QVERIFY(dialog->indexOfChild(control) >= 0);
      named.insert(c.control);
    }
    // None of the controls the keyboard reaches is left out.
    for (QWidget* w : dlg_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Looks at direct children only, which leaves out the inner widgets a control makes for
      // itself. A new control that takes focus fails here until it has a case above.
      if (w->focusPolicy() != Qt::NoFocus) QVERIFY2(named.contains(w), qPrintable(w->objectName()));
    }
    // The two 参照 say which file they choose.
    QString in = QAccessible::queryAccessibleInterface(ui().browseInputButton)->text(QAccessible::Description);
    QString out = QAccessible::queryAccessibleInterface(ui().browseOutputButton)->text(QAccessible::Description);
    QVERIFY(in.contains(QStringLiteral("入力")) && out.contains(QStringLiteral("出力")));
    // The direction that is on is told as on.
    QTest::mouseClick(ui().toZaurusButton, Qt::LeftButton);
    QVERIFY(QAccessible::queryAccessibleInterface(ui().toZaurusButton)->state().checked);
    QVERIFY(!QAccessible::queryAccessibleInterface(ui().toOrganizerButton)->state().checked);
  }

  // A message is shown as an alert, which a screen reader reads out as it
  // comes, with its title and every line of its text.
  void messagesAreAnnounced() {
    // The real sink in place of the recorder, because the message box itself is what is examined.
    QtMessageSink sink;
    QAccessible::Role role = QAccessible::NoRole;
    QString name, text;
    // Queued first, since Show() returns only after the box has been closed. If no box appears,
    // the role stays NoRole and the checks below fail.
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (box == nullptr) return;
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
      role = a->role();
      name = a->text(QAccessible::Name);
      // The word joiners that keep its words whole are not read out.
      text = a->text(QAccessible::Value).remove(QChar(0x2060));
      box->close();
    });
    QTimer::singleShot(5000, [] {
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    sink.Show(dlg_.get(), QStringLiteral("/tmp/x.csvでエラー発生\nそのようなファイルやディレクトリはありません"),
              QStringLiteral("出力ファイルエラー"), 0);
    QCOMPARE(role, QAccessible::AlertMessage);
    QCOMPARE(name, QStringLiteral("出力ファイルエラー"));
    QCOMPARE(text, QStringLiteral("/tmp/x.csvでエラー発生\nそのようなファイルやディレクトリはありません"));
  }

  void minimisedIconIsCentred() {
    // Half of the space left over: (100 - 32) / 2 = 34 and (80 - 32) / 2 = 24. An odd pixel is
    // rounded up, so 33 - 32 = 1 gives 1 and not 0.
    QCOMPARE(IconOrigin({100, 80}, {32, 32}), QPoint(34, 24));
    QCOMPARE(IconOrigin({33, 33}, {32, 32}), QPoint(1, 1));
    QVERIFY(!dlg_->windowIcon().pixmap(32, 32).isNull());
    QVERIFY(!dlg_->icon().pixmap(16, 16).isNull());
  }
};

}  // namespace miravel

// Makes the main() that creates the application object and runs the private slots as tests; a slot
// ending in _data only supplies rows to its namesake. The .moc include is needed because a
// Q_OBJECT class is declared in a source file.
QTEST_MAIN(miravel::DialogTest)
#include "app_test.moc"
