// The rules window: a heading and four blocks of text, nothing to click.
// Opened from the Help menu; the match runs on behind it.
#pragma once

#include <QWidget>

#include <array>

namespace poyonpa {

class FittedLabel;

class RulesWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 351, kClientHeight = 273;

    // Give it no parent: an owned window would lose its taskbar button.
    explicit RulesWindow(QWidget *parent = nullptr);

    FittedLabel *heading() const { return heading_; }
    FittedLabel *paragraph(int index) const { return paragraphs_.at(static_cast<std::size_t>(index)); }

private:
    FittedLabel *heading_ = nullptr;
    std::array<FittedLabel *, 4> paragraphs_{};
};

} // namespace poyonpa
