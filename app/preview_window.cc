#include "app/preview_window.h"

#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace miravel {
namespace {

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// How often the window takes in what the counting thread has read.
constexpr int kPollMs = 100;

}  // namespace

PreviewTableModel::PreviewTableModel(std::unique_ptr<PreviewModel> preview, QObject* parent)
    : QAbstractTableModel(parent), preview_(std::move(preview)) {
  TakeCounted();
}

int PreviewTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

int PreviewTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(preview_->format().columns.size());
}

QVariant PreviewTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= shown_) return {};
  const RecordRow& row = Row(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return Utf8(preview_->Cell(index.row(), static_cast<std::size_t>(index.column())));
    case Qt::ToolTipRole:
      if (!row.malformed) return {};
      return Utf8(preview_->Tip(index.row()));
    case Qt::BackgroundRole:
      if (row.malformed) return QBrush(QColor(0xFF, 0xDD, 0xDD));
      return {};
    case kMalformedRole:
      return row.malformed;
    default:
      return {};
  }
}

QVariant PreviewTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) {
    const auto& columns = preview_->format().columns;
    if (section < 0 || static_cast<std::size_t>(section) >= columns.size()) return {};
    return Utf8(std::string(columns[static_cast<std::size_t>(section)].name));
  }
  // Each row is headed by its record's line in the file.
  if (section < 0 || section >= shown_) return {};
  return static_cast<qulonglong>(Row(section).line);
}

bool PreviewTableModel::TakeCounted() {
  const auto counted = static_cast<int>(std::min<std::int64_t>(preview_->rows(), INT32_MAX));
  if (counted <= shown_) return false;
  beginInsertRows({}, shown_, counted - 1);
  shown_ = counted;
  endInsertRows();
  return true;
}

QString PreviewTableModel::Title() const { return Utf8(preview_->Title()); }

int PreviewTableModel::ColumnChars(int column) const {
  return preview_->ColumnChars(static_cast<std::size_t>(column));
}

PreviewWindow::PreviewWindow(std::unique_ptr<PreviewModel> preview, QWidget* parent)
    : QDialog(parent), model_(new PreviewTableModel(std::move(preview), this)), table_(new QTableView(this)) {
  setObjectName(QStringLiteral("previewWindow"));
  table_->setModel(model_);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setWordWrap(false);
  // Rows of one height, so that the view asks only for those it shows.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->horizontalHeader()->setStretchLastSection(true);
  // Columns as wide as their characters, counted in digits, and a margin.
  const int digit = table_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  for (int c = 0; c < model_->columnCount(); ++c) table_->setColumnWidth(c, digit * model_->ColumnChars(c) + 12);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table_);
  resize(720, 420);
  setWindowTitle(model_->Title());
  connect(&poll_, &QTimer::timeout, this, &PreviewWindow::Update);
  poll_.start(kPollMs);
}

void PreviewWindow::Update() {
  // Whether the count was done before it is taken: the other way round, a
  // count finished in between would never be shown.
  const bool done = model_->counted();
  model_->TakeCounted();
  setWindowTitle(model_->Title());
  if (done) poll_.stop();
}

}  // namespace miravel
