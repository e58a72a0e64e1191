/*
 * Opens the previewed input once and serves its rows from two sides. A counting thread reads the
 * file through, leaving page marks, a running row count and finally the first problem, while Row
 * on the caller's thread turns an index into a page, finds the nearest mark and decodes that page
 * alone. Both sides read through one shared file, each at its own offset. The mutex guards the
 * marks and the final findings, and the atomics let the row count and the finished flag be polled
 * without it.
 */
#include "app/model/preview_model.h"

#include <algorithm>

#include "request/outcomes.h"
#include "request/request.h"

namespace miravel {

// The input, open once, read at places by the counting thread and the
// pages at the same time.
class PreviewModel::Shared {
 public:
  explicit Shared(std::unique_ptr<File> file) : file_(std::move(file)) {}
  // One lock around each read makes the thread and the pages take turns on the single File.
  // Callers pass their own offset, so neither moves the other's place.
  Status ReadAt(std::uint64_t offset, char* buffer, std::size_t n, std::size_t* got) {
    std::lock_guard lock(mutex_);
    return file_->ReadAt(offset, buffer, n, got);
  }
  const std::string& name() const { return file_->name(); }

 private:
  std::mutex mutex_;
  std::unique_ptr<File> file_;
};

namespace {

// The input from a place on, as a file of its own to an InputFile.
class FileFrom final : public File {
 public:
  // Reads fail once `stop` is set, where one is given: a line too long or
  // the bytes after an end mark are read through in one call, which the
  // window's closing would otherwise wait for.
  FileFrom(std::shared_ptr<PreviewModel::Shared> shared, const std::string& name, std::uint64_t offset,
           const std::atomic<bool>* stop = nullptr)
      : File(name), shared_(std::move(shared)), at_(offset), stop_(stop) {}
  Status Read(char* buffer, std::size_t n, std::size_t* got) override {
    *got = 0;
    if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) return Status::Unexpected("the preview closed");
    Status s = shared_->ReadAt(at_, buffer, n, got);
    // Advances by what was really read, so a short read continues at the right byte.
    at_ += *got;
    return s;
  }
  Status Write(const char*, std::size_t) override { return Status::Unexpected("the preview writes nothing"); }
  Status Flush() override { return {}; }
  Status Truncate(std::uint64_t) override { return {}; }
  Status Close() override { return {}; }
  bool regular() const override { return false; }
  std::optional<std::uint64_t> Size() override { return std::nullopt; }
  bool inherited() const override { return false; }
  std::optional<std::uint64_t> AppendPoint() override { return std::nullopt; }

 private:
  std::shared_ptr<PreviewModel::Shared> shared_;
  std::uint64_t at_;
  const std::atomic<bool>* stop_;
};

std::string Text(MessageId id, const MessageValues& values = {}) { return MakeMessage(id, values).text; }

std::string BaseName(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::unique_ptr<PreviewModel> PreviewModel::Open(const Settings& s, Env& env, std::string* why,
                                                 std::size_t marks_held) {
  const Format* format = ViewedFormat(s, why);
  if (format == nullptr) return nullptr;
  std::unique_ptr<File> file;
  Status opened = env.Open(s.input_path, Access::kRead, &file);
  if (!opened.ok()) {
    MessageValues values = MessageValues::Path(s.input_path);
    std::string text = Text(MessageId::kInputOpenFailed, values);
    return *why = opened.reason().empty() ? text : text + "\n" + opened.reason(), nullptr;
  }
  // The count and the pages read the same bytes again at offsets of their own, which a pipe cannot
  // give.
  if (!file->regular()) return *why = "通常のファイルでないものはプレビューできません。", nullptr;
  std::string name = BaseName(s.input_path);
  return std::unique_ptr<PreviewModel>(
      new PreviewModel(*format, std::move(name), std::make_shared<Shared>(std::move(file)), marks_held));
}

PreviewModel::PreviewModel(const Format& format, std::string name, std::shared_ptr<Shared> file,
                           std::size_t marks_held)
    : format_(format),
      name_(std::move(name)),
      file_(std::move(file)),
      marks_held_(std::max<std::size_t>(marks_held, 2)) {
  for (std::size_t i = 0; i < format_.columns.size(); ++i) {
    if (format_.columns[i].shows == Shows::kText) text_column_ = i;
  }
  // Started last, in the body, because Count uses the members set above, the mutex and the marks
  // among them.
  counter_ = std::thread([this] { Count(); });
}

// The join must finish before the members go, as Count still uses them. Setting the flag first
// ends the reading at its next check instead of at the end of the file; after WaitCounted there is
// nothing left to join.
PreviewModel::~PreviewModel() {
  stop_.store(true);
  if (counter_.joinable()) counter_.join();
}

std::vector<std::string> PreviewModel::ColumnNames() const {
  std::vector<std::string> names;
  for (const Column& c : format_.columns) names.emplace_back(c.name);
  return names;
}

int PreviewModel::ColumnChars(std::size_t column) const {
  switch (format_.columns[column].shows) {
    case Shows::kStart:
    case Shows::kEnd: return 19;  // 1997-03-15T10:00:00
    case Shows::kStartDate:
    case Shows::kDay:
    case Shows::kWritten:
    case Shows::kDue:
    case Shows::kDealt: return 10;
    case Shows::kSecret:
    case Shows::kYearly:
    case Shows::kDone:
    case Shows::kPriority: return 4;
    case Shows::kText: return 24;
    case Shows::kCategory:
    case Shows::kAsWritten: break;
  }
  return 8;
}

std::optional<std::uint64_t> PreviewModel::first_problem_line() const {
  std::lock_guard lock(mutex_);
  return first_problem_;
}

// Count sets its findings under this same lock, so a title never mixes a finished count with a
// missing failure or problem line. A failure comes before a header mismatch, and either replaces
// the count.
std::string PreviewModel::Title() const {
  std::lock_guard lock(mutex_);
  const std::string lead = name_ + " — ";
  if (!failure_.empty()) return lead + "読めませんでした（" + failure_ + "）";
  if (header_failed_.load()) return lead + Text(MessageId::kHeaderMismatch);
  std::string count = std::to_string(rows()) + "件";
  if (!counted()) return lead + count + "まで読んでいます…";
  if (first_problem_) count += "・最初の問題は" + std::to_string(*first_problem_) + "行目";
  return lead + count;
}

// What the counting thread is told as it reads.
class PreviewModel::Teller final : public ViewTold {
 public:
  explicit Teller(PreviewModel& model) : model_(model) { page = kPageRows; }
  bool Stop() override { return model_.stop_.load(std::memory_order_relaxed); }
  void Mark(const PageMark& mark) override {
    std::lock_guard lock(model_.mutex_);
    // Only pages whose number is a multiple of the stride are kept, so marks_[k] always belongs to
    // page k × mark_stride_. With four marks held, page 4 brings a fifth: pages 0, 2 and 4 stay,
    // the stride becomes 2, page 5 is passed over and page 6 is kept next.
    if (model_.pages_marked_++ % model_.mark_stride_ != 0) return;
    std::vector<PageMark>& marks = model_.marks_;
    marks.push_back(mark);
    if (marks.size() <= model_.marks_held_) return;
    // The marks kept are those of every other page of the new stride.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < marks.size(); i += 2) marks[kept++] = marks[i];
    marks.resize(kept);
    model_.mark_stride_ *= 2;
  }
  void Counted(std::int64_t records) override { model_.rows_.store(records, std::memory_order_release); }

 private:
  PreviewModel& model_;
};

void PreviewModel::Count() {
  Teller told(*this);
  FileView view = ViewOf(format_, std::make_unique<FileFrom>(file_, file_->name(), 0, &stop_), 0, &told);
  // A stopped reading publishes nothing, so counted_ stays false and a partial count is never
  // taken for the whole.
  if (view.stopped || stop_.load()) return;
  std::lock_guard lock(mutex_);
  failure_ = view.failure;
  header_failed_.store(!view.header_matched && view.failure.empty());
  first_problem_ = view.first_problem;
  end_mark_ = view.end_mark;
  // The total is stored before the flag: whoever sees counted() true and then asks rows() gets the
  // final number. The preview window's last poll relies on this order.
  rows_.store(view.count, std::memory_order_release);
  counted_.store(true, std::memory_order_release);
}

PreviewModel::Page PreviewModel::ReadPage(std::int64_t number, const PageMark& mark) const {
  return {number, RowsFrom(format_, std::make_unique<FileFrom>(file_, file_->name(), mark.offset), mark, kPageRows)};
}

// The reference holds until its page is dropped, which happens when the eighth page after it is
// read; pages leave in the order they were read, not by last use. pages_ is used here without the
// lock because the counting thread never touches it, so calls must come from one thread.
const RecordRow& PreviewModel::Row(std::int64_t i) {
  // Marked malformed so that Cell and Tip show its reason as they do for a bad record.
  static const RecordRow kGone{0, {}, true, "read", "読めなくなりました"};
  {
    std::lock_guard lock(mutex_);
    if (end_mark_ && counted() && i == rows() - 1) return *end_mark_;
  }
  // Row 200 is row 8 of page 3, as 200 = 3 × 64 + 8.
  const std::int64_t number = i / kPageRows;
  const auto at = static_cast<std::size_t>(i % kPageRows);
  for (const Page& page : pages_) {
    if (page.number == number) return at < page.rows.size() ? page.rows[at] : kGone;
  }
  PageMark mark;
  {
    std::lock_guard lock(mutex_);
    const auto kept = static_cast<std::size_t>(number / mark_stride_);
    if (number < 0 || number >= pages_marked_ || kept >= marks_.size()) return kGone;
    mark = marks_[kept];
    // With a stride of 2, page 3 starts from marks_[1], which is page 2's, and skips 64 records
    // more. The mark is a copy, so the page is read after the lock is released and the counting
    // thread need not wait for it.
    mark.skip += number % mark_stride_ * kPageRows;
  }
  if (pages_.size() == kPagesHeld) pages_.pop_front();
  pages_.push_back(ReadPage(number, mark));
  const Page& page = pages_.back();
  return at < page.rows.size() ? page.rows[at] : kGone;
}

std::string PreviewModel::Cell(std::int64_t i, std::size_t column) {
  const RecordRow& row = Row(i);
  if (row.malformed) return column == text_column_ ? "× " + row.reason : std::string();
  return column < row.cells.size() ? row.cells[column] : std::string();
}

std::string PreviewModel::Tip(std::int64_t i) {
  const RecordRow& row = Row(i);
  return row.malformed ? std::to_string(row.line) + "行目: " + row.reason : std::string();
}

void PreviewModel::WaitCounted() {
  if (counter_.joinable()) counter_.join();
}

}  // namespace miravel
