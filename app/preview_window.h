// The preview: the dialog's input as a table under its link software and
// data type, each column named as the format's header line names it, a
// malformed record marked with its line and reason. A view of the
// preview model (app/model/preview_model.h), whose rows it reads as they
// are shown.
#ifndef MIRAVEL_APP_PREVIEW_WINDOW_H_
#define MIRAVEL_APP_PREVIEW_WINDOW_H_

#include <QAbstractTableModel>
#include <QDialog>
#include <QTimer>
#include <memory>

#include "app/model/preview_model.h"

class QTableView;

namespace miravel {

class PreviewTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // True for a malformed record's row, in every column.
  static constexpr int kMalformedRole = Qt::UserRole + 1;

  PreviewTableModel(std::unique_ptr<PreviewModel> preview, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Takes in the rows counted since it last looked; whether there were.
  bool TakeCounted();
  QString Title() const;
  int ColumnChars(int column) const;
  bool counted() const { return preview_->counted(); }

 private:
  const RecordRow& Row(int row) const { return preview_->Row(row); }

  std::unique_ptr<PreviewModel> preview_;
  int shown_ = 0;
};

class PreviewWindow : public QDialog {
  Q_OBJECT

 public:
  PreviewWindow(std::unique_ptr<PreviewModel> preview, QWidget* parent);

  QTableView* table() const { return table_; }
  PreviewTableModel* model() const { return model_; }

 private:
  void Update();

  PreviewTableModel* model_;
  QTableView* table_;
  QTimer poll_;
};

}  // namespace miravel

#endif  // MIRAVEL_APP_PREVIEW_WINDOW_H_
