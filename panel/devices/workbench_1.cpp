/*
 * Builds the Workbench 1 window: six captions, two rows of switches, a row of LEDs, four
 * seven-segment displays and two LED source pictures, all placed in twips. The base class is
 * handed the six device records the window stands for, two switch-panel inputs and four display
 * outputs. The window holds no switch state: each switch click goes straight to
 * WorkbenchDevices::switch_click, and the drivers there reach these controls through the window's
 * accessors.
 */
#include "panel/devices/workbench_1.h"

#include "common/screen_units.h"
#include "panel/devices/workbench_pictures.h"

#include <QLabel>

namespace tallyrig {

namespace {

constexpr int kClientWidth = 7815; // twips
constexpr int kClientHeight = 2640;

// The switch and LED rows: bit 7 on the left, bit 0 on the right.
constexpr int column_of_bit(int bit) {
    // Bit 7 sits at 3480 - 3360 = 120 and bit 0 at 3480; the LEDs use the same columns, so LED k
    // stands under switch bit k.
    return 3480 - 480 * bit;
}
constexpr int kUpperSwitchTop = 360;
constexpr int kLowerSwitchTop = 1200;
constexpr int kSwitchSize = 480;
constexpr int kLedTop = 2040;
constexpr int kLedSize = 500;

constexpr int kDisplayTop = 720;
constexpr int kDisplayHeight = 1455;
constexpr int kLedImageTop = 1920;
constexpr int kLedImageSize = 565;

struct LabelPlace {
    int left;
    int top;
    int width;
    int height;
    const char* caption;
};

// Label1(0) to Label1(5). The upper bank is captioned Bank 1, the lower Bank 2.
constexpr std::array<LabelPlace, kWorkbenchLabelCount> kLabels = {{
    {120, 960, 1815, 255, "8-Bit Switch Bank 2"},
    {120, 120, 1815, 255, "8-Bit Switch Bank 1"},
    {120, 1800, 975, 255, "8-Bit LEDs"},
    {4200, 240, 735, 375, " 7-Seg Un-Dec"},
    {5040, 240, 615, 375, " 7-Seg Dec"},
    {6120, 240, 1455, 375, "Dual 7-Seg Decoded"},
}};

// Object names use 2 for the upper bank and 1 for the lower, switch_2_bit3 for example; upper bit
// 6 alone is named Switch_2_bit6.
QString switch_name(SwitchBank bank, int bit) {
    if (bank == SwitchBank::Upper && bit == 6) {
        return QStringLiteral("Switch_2_bit6");
    }
    return QStringLiteral("switch_%1_bit%2").arg(bank == SwitchBank::Lower ? 1 : 2).arg(bit);
}

} // namespace

// Records are handed in this order: switch panel 2 input, switch panel 1 input, then the 8-bit
// LED, unencoded, decoded and dual display outputs.
Workbench_1::Workbench_1(WorkbenchDevices& devices, QWidget* parent)
    : PluggedWindow({&devices.tables().input(kSwitchPanel2Device),
                     &devices.tables().input(kSwitchPanel1Device),
                     &devices.tables().output(kLed8BitDevice),
                     &devices.tables().output(kSevenSegUnencodedDevice),
                     &devices.tables().output(kSevenSegDecodedDevice),
                     &devices.tables().output(kDualSevenSegDevice)},
                    parent) {
    setObjectName(QStringLiteral("Workbench_1"));
    setWindowTitle(QStringLiteral("Workbench 1"));
    setFixedSize(twips_rect(0, 0, kClientWidth, kClientHeight).size());
    const WorkbenchPictures& pictures = devices.pictures();

    QFont caption_font = font();
    caption_font.setPixelSize(11);
    // Labels are named Label1_0 to Label1_5 in kLabels order, and m_labels keeps the same index.
    for (std::size_t i = 0; i < kLabels.size(); ++i) {
        const LabelPlace& place = kLabels[i];
        auto* label = new QLabel(QString::fromLatin1(place.caption), this);
        label->setObjectName(QStringLiteral("Label1_%1").arg(i));
        label->setGeometry(twips_rect(place.left, place.top, place.width, place.height));
        label->setFont(caption_font);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_labels[i] = label;
    }

    // Upper switches take the caption of kLabels[1] for their keyboard text and lower ones
    // kLabels[0], while object names and ports number the upper bank 2.
    for (const SwitchBank bank : {SwitchBank::Upper, SwitchBank::Lower}) {
        const int top = bank == SwitchBank::Upper ? kUpperSwitchTop : kLowerSwitchTop;
        auto& row = bank == SwitchBank::Upper ? m_upper_switches : m_lower_switches;
        // Made from the left, bit 7 first, so Tab walks a row as it reads.
        for (int bit = kSwitchesPerBank - 1; bit >= 0; --bit) {
            // bank and bit are captured by value, so each switch reports its own position to the
            // devices object.
            auto* control =
                new PictureBox(switch_name(bank, bit),
                               twips_rect(column_of_bit(bit), top, kSwitchSize, kSwitchSize), this);
            control->set_picture(pictures.picture(kSwitchOffIcon));
            control->setCursor(Qt::PointingHandCursor);
            control->answer_keyboard(
                QStringLiteral("%1, bit %2")
                    .arg(QString::fromLatin1(kLabels[bank == SwitchBank::Upper ? 1 : 0].caption))
                    .arg(bit));
            // The devices, not the window, handle the click: the window may close in its yields.
            connect(control, &PictureBox::clicked, this,
                    [&devices, bank, bit] { devices.switch_click(bank, bit); });
            // Stored by bit rather than by creation order, so row[0] is the rightmost switch.
            row[static_cast<std::size_t>(bit)] = control;
        }
    }

    // LED k shows bit k of the last value the 8-bit LED driver wrote; all start off.
    for (int k = 0; k < kSwitchesPerBank; ++k) {
        auto* led = new PictureBox(QStringLiteral("picture2_%1").arg(k),
                                   twips_rect(column_of_bit(k), kLedTop, kLedSize, kLedSize), this);
        led->set_picture(pictures.off_led());
        m_leds[static_cast<std::size_t>(k)] = led;
    }

    // Left edges and widths in twips; every display gets the segment background colour and starts
    // on the blank digit picture.
    m_no_decode = add_display("No_decode", 4200, 735);
    m_decode = add_display("Decode", 5040, 735);
    m_dual_1 = add_display("Dual_1", 6000, 855);
    m_dual_2 = add_display("Dual_2", 6840, 855);
    for (PictureBox* display : {m_no_decode, m_decode, m_dual_1, m_dual_2}) {
        display->set_picture(pictures.picture(kDigitBlankPicture));
    }

    // The sources of the LED display, outside the visible client area.
    m_on_led = new PictureBox(QStringLiteral("on_led"),
                              twips_rect(7920, kLedImageTop, kLedImageSize, kLedImageSize), this);
    // Both source boxes start at 7920 and 8520, past the fixed client width of 7815, so they stay
    // out of view.
    m_on_led->set_picture(pictures.on_led());
    m_off_led = new PictureBox(QStringLiteral("off_led"),
                               twips_rect(8520, kLedImageTop, kLedImageSize, kLedImageSize), this);
    m_off_led->set_picture(pictures.off_led());
}

// Top and height are shared by all four displays; only the left edge and width vary.
PictureBox* Workbench_1::add_display(const char* name, int left, int width) {
    auto* display = new PictureBox(QString::fromLatin1(name),
                                   twips_rect(left, kDisplayTop, width, kDisplayHeight), this);
    display->set_back_colour(QColor::fromRgb(kSegmentBackground));
    return display;
}

// bit indexes the stored row directly and must lie in 0 to kSwitchesPerBank - 1.
PictureBox* Workbench_1::switch_control(SwitchBank bank, int bit) const {
    const auto& row = bank == SwitchBank::Upper ? m_upper_switches : m_lower_switches;
    return row[static_cast<std::size_t>(bit)];
}

} // namespace tallyrig
