/*
 * Implements RadioGroup on an exclusive QButtonGroup whose button ids are the item positions, so
 * the selected index and the checked id are the same number. A grid layout places the buttons, and
 * relayout runs again whenever the items or the column count change.
 */
#include "widgets/radio_group.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace orvant {

RadioGroup::RadioGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), buttons_(new QButtonGroup(this)), layout_(new QGridLayout(this)) {
    buttons_->setExclusive(true);
}

void RadioGroup::setItems(const QStringList& items) {
    // The selection is read before any button changes so it can be restored. Existing buttons are
    // reused by id, and new ones are named after the group plus their index, such as UploadGroup0.
    const int selected = currentIndex();
    const auto existing = buttons_->buttons();
    for (int i = 0; i < items.size(); ++i) {
        if (QAbstractButton* b = buttons_->button(i)) {
            b->setText(items[i]);
            continue;
        }
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(objectName() + QString::number(i));
        buttons_->addButton(b, i);
    }
    // The ids run from 0 without gaps, so existing.size() is the old count, and every button at or
    // beyond the new count is removed and deleted.
    for (int i = static_cast<int>(items.size()); i < existing.size(); ++i) {
        QAbstractButton* b = buttons_->button(i);
        buttons_->removeButton(b);
        delete b;
    }
    relayout();
    if (selected < items.size())
        setCurrentIndex(selected);
}

void RadioGroup::setColumns(int columns) {
    columns_ = columns < 1 ? 1 : columns;
    relayout();
}

void RadioGroup::relayout() {
    const auto all = buttons_->buttons();
    const int count = static_cast<int>(all.size());
    // The row count is rounded up. For example, 5 items in 2 columns give 3 rows, so item i goes
    // to row i % 3 and column i / 3: items 0 to 2 on the left, 3 and 4 on the right.
    const int rows = (count + columns_ - 1) / columns_;
    for (int i = 0; i < count; ++i) {
        QAbstractButton* b = buttons_->button(i);
        layout_->removeWidget(b);
        layout_->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
    }
}

QAbstractButton* RadioGroup::currentButton() const {
    if (QAbstractButton* checked = buttons_->checkedButton())
        return checked;
    return buttons_->button(0);
}

QStringList RadioGroup::items() const {
    QStringList out;
    for (int i = 0; QAbstractButton* b = buttons_->button(i); ++i)
        out << b->text();
    return out;
}

int RadioGroup::currentIndex() const {
    return buttons_->checkedId();
}

void RadioGroup::setCurrentIndex(int index) {
    if (QAbstractButton* b = buttons_->button(index)) {
        b->setChecked(true);
        return;
    }
    // No item: clear the selection.
    if (QAbstractButton* checked = buttons_->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted just for this step.
        buttons_->setExclusive(false);
        checked->setChecked(false);
        buttons_->setExclusive(true);
    }
}

} // namespace orvant
