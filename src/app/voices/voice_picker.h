// A pop-up voice picker for lists of hundreds of voices under section headings: its pop-up
// opens on a filter field that narrows the rows by voice and section name as the user types.
#pragma once

#include <QComboBox>

class QFrame;
class QLabel;
class QLineEdit;
class QListView;

namespace tolvex {

class VoiceFilterModel;

/// Rows without Qt::ItemIsSelectable are section headings: they are kept while any row of
/// their section matches and never chosen. Choosing a row sets the current index and emits
/// activated(), as the plain pop-up does.
class VoicePicker : public QComboBox
{
    Q_OBJECT

public:
    explicit VoicePicker(QWidget *parent = nullptr);
    ~VoicePicker() override;

    void showPopup() override;
    void hidePopup() override;

    /// The pop-up's filter field and list; null until the pop-up first opens.
    [[nodiscard]] QLineEdit *filterField() const { return m_filter; }
    [[nodiscard]] QListView *popupList() const { return m_list; }
    /// Says that nothing matches; shown in place of the list.
    [[nodiscard]] QLabel *noMatchLabel() const { return m_noMatch; }
    /// What the pop-up says when the picker offers no voice at all; by default, that none is
    /// installed. Empty text restores the default.
    void setEmptyText(const QString &text) { m_emptyText = text; }
    [[nodiscard]] bool isPopupVisible() const;
    /// The row of the model the pop-up highlights (Return chooses it); -1 when none.
    [[nodiscard]] int highlightedRow() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildPopup();
    void applyFilter(const QString &text);
    void highlight(int proxyRow);
    void step(int delta);
    void choose(int proxyRow);
    [[nodiscard]] bool isChoosable(int proxyRow) const;
    void placePopup();

    QFrame *m_popup = nullptr;
    QLineEdit *m_filter = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_noMatch = nullptr;
    VoiceFilterModel *m_proxy = nullptr;
    QString m_emptyText;
};

} // namespace tolvex
