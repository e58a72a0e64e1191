// The dialog model, with a view that records what it is asked to do: the
// controls' state, the settings they make, the steps after each outcome,
// a long run shown and cancelled, and the texts the fronts show.
#include "app/model/dialog_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "convert/converters.h"
#include "request/outputs.h"
#include "tests/slow_read_env.h"
#include "tests/test_env.h"
#include "tests/test_util.h"

namespace miravel {
namespace {

using testing::TempDir;

// What the model asked of its view, in order, with the state it showed.
class RecordingView : public DialogView {
 public:
  explicit RecordingView(const DialogModel& model) : model_(model) {}

  // The path is recorded as it is at this moment, so a test can tell whether the model emptied it
  // before or after asking for the state to be shown.
  void ShowState() override { calls.push_back("state input=" + model_.path(PathField::kInput)); }
  void FocusPath(PathField field) override {
    calls.push_back(field == PathField::kInput ? "focus input" : "focus output");
  }
  void ShowMessage(const Message& message) override {
    calls.push_back("message " + message.title);
    messages.push_back(message);
  }
  // This does not wait by itself: it calls the hook, if there is one, and returns while the run
  // may still be going, so getting the outcome is left to Execute.
  void WaitWithProgress(RequestRun& run) override {
    calls.push_back("progress");
    if (on_progress) on_progress(run);
  }

  std::vector<std::string> calls;
  std::vector<Message> messages;
  std::function<void(RequestRun&)> on_progress;

 private:
  const DialogModel& model_;
};

// Reads of the input wait until the gate is opened, so a run lasts as
// long as the test wants.
class Gate {
 public:
  // The flag is set under the lock, so a reader that has just found it false cannot miss the call.
  // The gate does not close again, so later reads go straight through.
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  void Pass() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// The members are built in the order they are declared: dir before the paths under it, and model
// before the view that keeps a reference to it.
class DialogModelTest : public ::testing::Test {
 protected:
  // The settings of a schedule from the Zaurus, ready to run.
  void ChooseSchedule(const std::string& input) {
    model.SelectLink(ChoiceIndex(LinkFormat::kOffice));
    model.SelectDataType(ChoiceIndex(DataType::kSchedule));
    model.PressDirection(Direction::kToOrganizer);
    model.SetPath(PathField::kInput, input);
    model.SetPath(PathField::kOutput, out);
  }

  const std::string kGood = testing::InputHeaders(ScheduleZaurusToOrganizer) +
                            testing::CrLf({testing::Sjis(R"(" "," ","会議",97/03/15,10:00:00,11:00:00,"0")")});
  TempDir dir;
  std::string in = dir / "in.csv";
  std::string out = dir / "out.csv";
  DialogModel model;
  RecordingView view{model};
};

TEST_F(DialogModelTest, StartsWithNothingChosen) {
  EXPECT_EQ(model.link_index(), -1);
  EXPECT_EQ(model.data_type_index(), -1);
  Settings s = model.MakeSettings(view);
  EXPECT_FALSE(s.link || s.data_type || s.direction || s.pi3000);
  EXPECT_EQ(s.input_path, "");
  EXPECT_EQ(s.output_path, "");
  model.Execute(view, DefaultEnv());
  EXPECT_EQ(view.calls, std::vector<std::string>{"message 入力エラー"});
  EXPECT_EQ(view.messages[0].text, "リンクソフト名が未入力です");
}

TEST_F(DialogModelTest, ListSelectionsAreTheTablesEntries) {
  // Each list's items are its table's labels, in the table's order.
  ASSERT_EQ(DialogModel::LinkItems().size(), std::size(kLinkFormats));
  for (std::size_t i = 0; i < std::size(kLinkFormats); ++i) {
    EXPECT_EQ(DialogModel::LinkItems()[i], kLinkFormats[i].label);
  }
  ASSERT_EQ(DialogModel::DataTypeItems().size(), std::size(kDataTypes));
  for (std::size_t i = 0; i < std::size(kDataTypes); ++i) {
    EXPECT_EQ(DialogModel::DataTypeItems()[i], kDataTypes[i].label);
  }
  const struct {
    int link, type;
    std::optional<LinkFormat> want_link;
    std::optional<DataType> want_type;
  } cases[] = {
      {0, 2, LinkFormat::kOffice, DataType::kActionList},
      {1, 0, LinkFormat::kZdtran, DataType::kSchedule},
      {-1, -1, std::nullopt, std::nullopt},
      // No such item: none, never a neighbour.
      {static_cast<int>(std::size(kLinkFormats)), static_cast<int>(std::size(kDataTypes)), std::nullopt,
       std::nullopt},
  };
  for (const auto& c : cases) {
    model.SelectLink(c.link);
    model.SelectDataType(c.type);
    Settings s = model.MakeSettings(view);
    EXPECT_EQ(s.link, c.want_link) << c.link;
    EXPECT_EQ(s.data_type, c.want_type) << c.type;
    EXPECT_EQ(model.link_index(), c.want_link ? c.link : -1);
  }
}

TEST_F(DialogModelTest, OneDirectionStaysOn) {
  EXPECT_EQ(model.direction(), std::nullopt);
  // Pressing the same direction twice leaves it on; it does not switch off like a check box.
  for (Direction d : {Direction::kToZaurus, Direction::kToZaurus, Direction::kToOrganizer}) {
    model.PressDirection(d);
    EXPECT_EQ(model.direction(), d);
    EXPECT_EQ(model.MakeSettings(view).direction, d);
  }
}

TEST_F(DialogModelTest, PathsAndPi3000ReachTheSettingsThroughTheView) {
  // The model passes each path through the view's FileName on its way into the settings. The
  // brackets show that this happened, and once for each path.
  struct Encoding : RecordingView {
    using RecordingView::RecordingView;
    std::string FileName(const std::string& text) override { return "[" + text + "]"; }
  } encoding{model};
  model.SetPath(PathField::kInput, " 予定.csv");  // blanks are kept
  model.SetPath(PathField::kOutput, "out.csv");
  model.SetPi3000(true);
  Settings s = model.MakeSettings(encoding);
  EXPECT_EQ(s.input_path, "[ 予定.csv]");
  EXPECT_EQ(s.output_path, "[out.csv]");
  EXPECT_TRUE(s.pi3000);
}

TEST_F(DialogModelTest, HeaderMismatchEmptiesAndFocusesTheInputOnceTheMessageIsClosed) {
  testing::WriteFile(in, "not a header\r\n");
  ChooseSchedule(in);
  model.SetPi3000(true);
  RequestResult result = model.Execute(view, DefaultEnv());
  EXPECT_EQ(result.outcome, Outcome::kHeaderMismatch);
  // The order matters: the message comes first, and the input is already empty when the state is
  // shown, so the old path is not taken away before the user has read what was wrong with it.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"message 入力ファイルエラー", "state input=", "focus input"}));
  EXPECT_EQ(model.path(PathField::kInput), "");
  EXPECT_EQ(model.path(PathField::kOutput), out);
  EXPECT_EQ(model.direction(), Direction::kToOrganizer);
  EXPECT_EQ(model.link_index(), 0);
  EXPECT_EQ(model.data_type_index(), 0);
  EXPECT_TRUE(model.pi3000());
}

TEST_F(DialogModelTest, OtherOutcomesLeaveTheControlsAsTheyAre) {
  testing::WriteFile(in, kGood);
  const struct {
    std::string input;
    Outcome outcome;
    std::string title;
  } cases[] = {
      {in, Outcome::kConverted, "コンバート結果"},
      {dir / "missing.csv", Outcome::kInputOpenFailed, "入力ファイルエラー"},
      {out, Outcome::kCheckFailed, "ファイル名エラー"},
  };
  for (const auto& c : cases) {
    // Only the calls are cleared; the messages pile up over the rows, which is why messages[0]
    // after the loop is the first row's. The last row gives the same path as input and output, and
    // the check refuses it.
    view.calls.clear();
    ChooseSchedule(c.input);
    EXPECT_EQ(model.Execute(view, DefaultEnv()).outcome, c.outcome);
    EXPECT_EQ(view.calls, std::vector<std::string>{"message " + c.title});
    EXPECT_EQ(model.path(PathField::kInput), c.input);
  }
  EXPECT_EQ(view.messages[0].text, "1データが正常に変換されましました");
}

// What a dialog's user is told to do next is done in a dialog: a UTF-8
// input is saved again as Shift-JIS, never given a command; an output
// that does not open says why, on a line of its own; and a run that wrote
// nothing leaves no new file behind.
TEST_F(DialogModelTest, MessagesSayWhatToDoInADialog) {
  std::filesystem::create_directory(dir / "folder");
  const std::string utf8 = R"("S","アラーム","スケジュール内容","予定日")" "\r\n";
  const struct {
    const char* name;
    std::string input, output;
    std::string first_line;  // the outcome's own text
    std::string says;        // on a line after it
  } cases[] = {
      {"UTF-8", utf8, out, "項目フィールド異常です。データが違うか、項目フィールドが壊れています。",
       "「名前を付けて保存」"},
      {"a missing folder", kGood, dir / "none/out.csv", dir / "none/out.csv" + "でエラー発生", ""},
      {"a folder", kGood, dir / "folder", dir / "folder" + "でエラー発生", ""},
  };
  std::vector<std::string> seconds;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::WriteFile(in, c.input);
    ChooseSchedule(in);
    model.SetPath(PathField::kOutput, c.output);
    view.messages.clear();
    model.Execute(view, DefaultEnv());
    ASSERT_EQ(view.messages.size(), 1u);
    const std::string& text = view.messages[0].text;
    std::size_t end = text.find('\n');
    ASSERT_NE(end, std::string::npos) << text;
    EXPECT_EQ(text.substr(0, end), c.first_line);
    std::string rest = text.substr(end + 1);
    EXPECT_FALSE(rest.empty());
    EXPECT_NE(rest.find(c.says), std::string::npos) << rest;
    for (const char* command : {"iconv", "powershell"}) EXPECT_EQ(rest.find(command), std::string::npos) << rest;
    seconds.push_back(rest);
  }
  EXPECT_NE(seconds[1], seconds[2]);  // the two reasons are told apart
  EXPECT_FALSE(std::filesystem::exists(out));  // the UTF-8 run wrote nothing
}

TEST_F(DialogModelTest, AWarningComesInItsOwnBoxBeforeTheResult) {
  testing::WriteFile(in, kGood + "\x1a" + kGood.substr(kGood.find('\n') + 1));
  ChooseSchedule(in);
  EXPECT_EQ(model.Execute(view, DefaultEnv()).outcome, Outcome::kConverted);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"message 警告", "message コンバート結果"}));
}

TEST_F(DialogModelTest, ALongRunShowsItsProgressAndCancelStopsItAsAnInterruption) {
  testing::WriteFile(in, kGood);
  testing::WriteFile(out, "kept while nothing is converted");
  Gate gate;
  testing::SlowReadEnv env([&gate] { gate.Pass(); });
  ChooseSchedule(in);
  // Starts as true so that the check below also fails if the hook never ran.
  bool was_done = true;
  view.on_progress = [&](RequestRun& run) {
    was_done = run.done();
    // Cancel comes before Open. The reads are still held, so the run is cancelled before it can
    // get at a record; the other way round it could finish first and replace the output.
    run.Cancel();
    gate.Open();
  };
  RequestResult result = model.Execute(view, env);
  EXPECT_FALSE(was_done);
  EXPECT_EQ(result.outcome, Outcome::kInterrupted);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"progress", "message 中断"}));
  // Stopped before its first record: the output is as it was.
  EXPECT_EQ(view.messages[0].text, "変換を中断しました。");
  EXPECT_EQ(testing::ReadFile(out), "kept while nothing is converted");
  EXPECT_EQ(model.path(PathField::kInput), in);
}

TEST_F(DialogModelTest, AShortRunShowsNoProgress) {
  testing::WriteFile(in, kGood);
  // The same kind of environment with nothing to wait for: it is the length of the run that brings
  // up the progress, not the environment.
  testing::SlowReadEnv env([] {});
  ChooseSchedule(in);
  EXPECT_EQ(model.Execute(view, env).outcome, Outcome::kConverted);
  EXPECT_EQ(view.calls, std::vector<std::string>{"message コンバート結果"});
}

// Each dialog's filters are its registry's: the CSV files first, every
// file next, then each other kind, with the suffix a typed name gets.
template <class Entry>
void ExpectFiltersOf(const std::vector<FileFilter>& filters, std::span<const Entry> kinds) {
  ASSERT_EQ(filters.size(), 1 + kinds.size());
  EXPECT_EQ(filters[0].label, kinds[0].filter_label);
  EXPECT_EQ(filters[0].suffix, ".csv");
  EXPECT_EQ(filters[1].label, "全部(*.*)");
  EXPECT_EQ(filters[1].patterns, std::vector<std::string>{"*"});
  EXPECT_EQ(filters[1].suffix, "");
  for (std::size_t i = 1; i < kinds.size(); ++i) {
    EXPECT_EQ(filters[1 + i].label, kinds[i].filter_label);
    EXPECT_EQ(filters[1 + i].suffix, kinds[i].suffix);
  }
  // A kind's filter shows the names that ask for it, in either case.
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const std::vector<std::string>& patterns = filters[i == 0 ? 0 : 1 + i].patterns;
    std::string lower = "*" + std::string(kinds[i].suffix), upper = lower;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& p : {lower, upper}) {
      EXPECT_NE(std::find(patterns.begin(), patterns.end(), p), patterns.end()) << p;
    }
  }
}

TEST(FileFilters, AreTheRegistrysWithEveryFileBetween) {
  ExpectFiltersOf(OpenFilters(), Inputs());
  ExpectFiltersOf(SaveFilters(), Outputs());
}

TEST(KeepWordsWhole, JoinsTheKatakanaOfAWordOnly) {
  // U+2060, the word joiner, forbids a line break where it stands. It goes only between two
  // neighbouring katakana, so デバイス gets three. The long vowel mark and the half-width forms count
  // as katakana; the middle dot, hiragana and kanji do not.
  const struct {
    const char* text;
    const char* kept;
  } cases[] = {
      {"デバイスに空き領域", "デ\u2060バ\u2060イ\u2060スに空き領域"},
      {"データーエラー", "デ\u2060ー\u2060タ\u2060ー\u2060エ\u2060ラ\u2060ー"},
      {"ﾃﾞｰﾀ", "ﾃ\u2060ﾞ\u2060ｰ\u2060ﾀ"},
      {"アクションリスト・ToDo", "ア\u2060ク\u2060シ\u2060ョ\u2060ン\u2060リ\u2060ス\u2060ト・ToDo"},
      {"/tmp/a b.csvは存在しません", "/tmp/a b.csvは存在しません"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(KeepWordsWhole(c.text), c.kept) << c.text;
}

TEST(AboutCommand, IgnoresTheSystemsLowBits) {
  EXPECT_TRUE(IsAboutCommand(0x0010));
  // With the low four bits left out, 0x0013 is 0x0010 again, while 0x0020 below stays another
  // command.
  EXPECT_TRUE(IsAboutCommand(0x0013));
  EXPECT_FALSE(IsAboutCommand(0xF060));  // SC_CLOSE
  EXPECT_FALSE(IsAboutCommand(0x0020));
}

}  // namespace
}  // namespace miravel
