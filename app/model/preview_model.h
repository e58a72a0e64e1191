// What the preview window shows, whatever draws it: the records of the
// dialog's input as the decoded view has them (convert/view.h), read as
// they are asked for. A thread of its own reads the file once through,
// counting its records, finding the first malformed one and keeping where
// every kPageRows-th record begins; a page of rows is read from there when
// it is shown, and only the last few pages are held. So a window opens on
// a file of any size at once, and holds no more than the rows it shows.
#ifndef MIRAVEL_APP_MODEL_PREVIEW_MODEL_H_
#define MIRAVEL_APP_MODEL_PREVIEW_MODEL_H_

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "convert/formats.h"
#include "convert/view.h"
#include "platform/env.h"
#include "request/settings.h"

namespace miravel {

// The preview's entry in the context menus, and the key that takes Alt to
// it: one no control's mnemonic takes, nor an entry of the edit fields'
// menus (元に戻す U, やり直し R, 切り取り T, コピー C, 貼り付け P, 削除 D,
// すべて選択 A).
inline constexpr std::string_view kPreviewEntry = "ﾌﾟﾚﾋﾞｭｰ (&V)...";
inline constexpr char kPreviewKey = 'V';
static_assert(kPreviewEntry.find("(&V)") != std::string_view::npos);
static_assert(std::string_view("URTCPDA").find(kPreviewKey) == std::string_view::npos);

class PreviewModel {
 public:
  static constexpr std::int64_t kPageRows = 64;
  static constexpr std::size_t kPagesHeld = 8;
  // The most page marks kept, whatever the file's size (384 KiB): past
  // it, every other one goes, and a page is read from the mark before it,
  // skipping the records between.
  static constexpr std::size_t kMarksHeld = 16384;

  // The input of the dialog's settings, read as its link software, data
  // type and direction read it; none, and *why set to a text to show,
  // where there is no such input or it does not open.
  static std::unique_ptr<PreviewModel> Open(const Settings& settings, Env& env, std::string* why,
                                            std::size_t marks_held = kMarksHeld);
  // Stops the reading thread.
  ~PreviewModel();
  PreviewModel(const PreviewModel&) = delete;
  PreviewModel& operator=(const PreviewModel&) = delete;

  const Format& format() const { return format_; }
  // The columns' names, as the format's header line names its fields,
  // and the width each wants, in the font's digits.
  std::vector<std::string> ColumnNames() const;
  int ColumnChars(std::size_t column) const;
  // The width of the column of the records' lines, where a window has one.
  static constexpr int kLineChars = 8;

  // The records read so far, malformed ones among them, and whether the
  // thread has read them all.
  std::int64_t rows() const { return rows_.load(std::memory_order_acquire); }
  bool counted() const { return counted_.load(std::memory_order_acquire); }
  // The line of the first malformed record found so far.
  std::optional<std::uint64_t> first_problem_line() const;
  // The window's title: the file's name, the row count, the first
  // problem's line or why nothing is shown.
  std::string Title() const;

  // Row i, from 0, of those counted: read with its page where that is not
  // held. A page that can no longer be read is a row of its failure.
  const RecordRow& Row(std::int64_t i);

  // What both windows show of row i: a cell of its field, or for a
  // malformed record, its reason in the text column and nothing in the
  // others; and for a malformed record, its line and reason.
  std::string Cell(std::int64_t i, std::size_t column);
  std::string Tip(std::int64_t i);

  // Waits until every record is counted (for tests and a caller that needs
  // the whole count).
  void WaitCounted();

  // The open input, which the pages read at their places.
  class Shared;

 private:
  struct Page {
    std::int64_t number;
    std::vector<RecordRow> rows;
  };
  PreviewModel(const Format& format, std::string name, std::shared_ptr<Shared> file, std::size_t marks_held);
  void Count();
  Page ReadPage(std::int64_t number, const PageMark& mark) const;
  class Teller;

  const Format& format_;
  const std::string name_;
  std::size_t text_column_ = 0;
  std::shared_ptr<Shared> file_;
  std::atomic<std::int64_t> rows_{0};
  std::atomic<bool> counted_{false};
  std::atomic<bool> stop_{false};
  std::atomic<bool> header_failed_{false};
  mutable std::mutex mutex_;  // guards what follows
  std::vector<PageMark> marks_;  // of every mark_stride_-th page
  const std::size_t marks_held_;
  std::int64_t mark_stride_ = 1;
  std::int64_t pages_marked_ = 0;  // by the counting thread, kept or not
  std::optional<std::uint64_t> first_problem_;
  std::optional<RecordRow> end_mark_;  // a 0x1A mark with bytes after it, the last row
  std::string failure_;
  std::deque<Page> pages_;
  std::thread counter_;
};

}  // namespace miravel

#endif  // MIRAVEL_APP_MODEL_PREVIEW_MODEL_H_
