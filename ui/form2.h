// The rules window: a heading and four blocks of text, nothing to click.
// Opened from the Help menu; the match runs on behind it.
#pragma once

#include <QWidget>

#include <array>

namespace poyonpa {

class FittedLabel;

class Form2 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 351, kClientHeight = 273;

    // Give it no parent: an owned window would lose its taskbar button.
    explicit Form2(QWidget *parent = nullptr);

    FittedLabel *Label1() const { return label1_; }
    FittedLabel *Label2(int index) const { return label2_.at(static_cast<std::size_t>(index)); }

private:
    FittedLabel *label1_ = nullptr;
    std::array<FittedLabel *, 4> label2_{};
};

} // namespace poyonpa
