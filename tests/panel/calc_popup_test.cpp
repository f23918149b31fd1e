#include "common/caption_colour.h"
#include "core/text_helpers.h"
#include "panel/calc_popup.h"
#include "panel/caption_key.h"
#include "tests/panel/panel_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextDocument>
#include <QVector3D>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace tallyrig::testing {
namespace {

class KeyEditor : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        panel->show();
        key_file = read_file(root.folders.config_folder / "Newbuttons.ini");
    }

    void right_click(int n) {
        QWidget* key = panel->programmable_key(n);
        const QPointF inside(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, inside, key->mapToGlobal(inside),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(key, &press);
    }
    Calc_popup& editor() {
        Calc_popup* open = panel->key_editor();
        if (open == nullptr) {
            throw std::runtime_error("the key editor is not open");
        }
        return *open;
    }
    void type_into(QLineEdit* box, const QString& text) {
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    void apply() {
        QTest::mouseClick(editor().Apply(), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const ButtonDefinition& record(int n) const {
        return buttons.records[static_cast<std::size_t>(n)];
    }

    std::string key_file;
};

TEST_F(KeyEditor, ShowsTheKeyWithEveryCaptionAndTooltip) {
    buttons.records[15].color = kColorBlue;
    right_click(15);
    Calc_popup& e = editor();
    EXPECT_EQ(e.code_text()->text(), "$0A");
    EXPECT_EQ(e.Annotation_text()->text(), "A"); // without the padding blanks
    EXPECT_EQ(e.Description_text()->text(), "Hexadecimal digit A (code $0A)");
    EXPECT_EQ(e.Color_text()->currentText(), "Blue");
    // The code is shown only.
    EXPECT_EQ(e.code_text()->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(e.findChildren<QLineEdit*>().size(), 2);

    const std::vector<std::pair<QString, QString>> captions = {{"Label1", "Code:"},
                                                               {"Label2", "Annotation:"},
                                                               {"Label3", "Color:"},
                                                               {"Label4", "Description"}};
    for (const auto& [name, caption] : captions) {
        EXPECT_EQ(e.findChild<QLabel*>(name)->text(), caption);
    }
    EXPECT_EQ(e.Apply()->text(), "Apply");
    EXPECT_EQ(e.Apply()->toolTip(), "Apply the change ");
    EXPECT_EQ(e.Annotation_text()->toolTip(), "Button Annotation text ( 5 characters max)");
    EXPECT_EQ(e.Description_text()->toolTip(), "ToolTip Description 32 char max");
    EXPECT_EQ(e.Color_text()->toolTip(),
              "Select a color for the Annotation text on the calculator button");
    QStringList colours;
    for (int i = 0; i < e.Color_text()->count(); ++i) {
        colours << e.Color_text()->itemText(i);
    }
    EXPECT_EQ(colours, QStringList({"Black", "Red", "Green", "Yellow", "Blue", "Magenta", "Cyan"}));
}

TEST_F(KeyEditor, ApplyRelabelsOnlyThatKeyAndLeavesTheKeyFile) {
    right_click(12);
    const QString key_11 = panel->programmable_key(11)->text();
    type_into(editor().Annotation_text(), "Ab");
    type_into(editor().Description_text(), QString(40, 'x'));
    editor().Color_text()->setCurrentIndex(kColorGreen);
    for (const char* other : {"Use_dfault", "apply", ""}) {
        editor().command_pass(QString::fromLatin1(other)); // only "Apply" does anything
    }
    EXPECT_EQ(record(12).annotation, "OR   ");
    apply();
    EXPECT_EQ(panel->key_editor(), nullptr); // Apply closes the editor
    EXPECT_EQ(record(12).annotation, "Ab   ");
    EXPECT_EQ(record(12).description, std::string(32, 'x'));
    EXPECT_EQ(record(12).color, kColorGreen);
    EXPECT_EQ(record(12).code, 0x7C); // the code stays
    EXPECT_EQ(panel->programmable_key(12)->text(), "Ab");
    EXPECT_EQ(panel->programmable_key(12)->toolTip(), QString(32, 'x'));
    EXPECT_EQ(panel->programmable_key_colour(12), 0xFF00u);
    EXPECT_EQ(panel->programmable_key(11)->text(), key_11);
    EXPECT_EQ(read_file(root.folders.config_folder / "Newbuttons.ini"), key_file);
}

// The text a tooltip shows: the tooltip reads a text that looks like markup as rich text.
QString shown_tooltip(const QWidget* widget) {
    const QString tip = widget->toolTip();
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument shown;
    shown.setHtml(tip);
    return shown.toPlainText();
}

// A key's tooltip shows its description as written, whatever characters it holds.
TEST_F(KeyEditor, TheTooltipShowsTheDescriptionAsWritten) {
    for (const char* description :
         {"<b>x</b>", "a < b & c > d", "<i>a  b</i> &amp; c", "Add (code $2B)", "<br>"}) {
        right_click(12);
        type_into(editor().Description_text(), QString::fromLatin1(description));
        apply();
        EXPECT_EQ(shown_tooltip(panel->programmable_key(12)).toStdString(), description);
    }
}

TEST_F(KeyEditor, ApplyKeepsAnUntouchedColourEvenOneOutsideTheList) {
    for (const int16_t colour : {int16_t{kColorMagenta}, int16_t{9}}) {
        SCOPED_TRACE(colour);
        buttons.records[30].color = colour;
        right_click(30);
        EXPECT_EQ(editor().Color_text()->currentIndex(), colour == 9 ? -1 : colour);
        apply();
        EXPECT_EQ(record(30).color, colour);
    }
}

TEST_F(KeyEditor, CaptionsAreFittedInCharacters) {
    right_click(3);
    type_into(editor().Annotation_text(), QString::fromUtf8("Äbcdefg"));
    EXPECT_EQ(editor().Annotation_text()->text(), QString::fromUtf8("Äbcde"));
    type_into(editor().Description_text(), QString::fromUtf8("µs"));
    apply();
    EXPECT_EQ(record(3).annotation, "Äbcde");
    EXPECT_EQ(record(3).description, "µs" + std::string(30, ' '));
    EXPECT_EQ(panel->programmable_key(3)->text(), QString::fromUtf8("Äbcde"));
}

struct CaptionInk {
    bool inside = true; // nothing but the face at the outer edge of the key's label area
    // Two pixels from any letter there is only the ground or the letter's edge: no outline
    // that fills the letters' openings.
    bool one_ground = true;
    // The contrast against the ground that a tenth of the caption's pixels reach: the strokes'
    // cores, not the blend at their edges.
    double stroke_contrast = 0;
};

// Where a pixel lies between the ground (0) and the caption's colour (1); -1 off that line,
// another colour.
double blend(QRgb pixel, const QColor& ground, const QColor& caption) {
    const QVector3D from(ground.red(), ground.green(), ground.blue());
    const QVector3D along = QVector3D(caption.red(), caption.green(), caption.blue()) - from;
    const QVector3D at = QVector3D(qRed(pixel), qGreen(pixel), qBlue(pixel)) - from;
    const float t =
        std::clamp(QVector3D::dotProduct(at, along) / along.lengthSquared(), 0.0F, 1.0F);
    return (at - t * along).length() <= 48 ? t : -1;
}

// Measures a key as a screenshot shows it. Its caption stands on a ground, the key's face or
// the plate of a light caption; the caption's pixels are those between the ground and its
// colour, nearer the colour.
CaptionInk measure_caption(QPushButton* key) {
    const QImage image = key->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor face = key->palette().color(QPalette::Button);
    const QColor caption = key->palette().color(QPalette::ButtonText);
    const QColor ground = caption_needs_plate(caption, face) ? caption_plate(caption) : face;
    QStyleOptionButton option;
    option.initFrom(key);
    option.text = key->text();
    const QRect label = key->style()->subElementRect(QStyle::SE_PushButtonContents, &option, key);
    CaptionInk result;
    std::vector<double> contrasts;
    for (int y = label.top(); y <= label.bottom(); ++y) {
        for (int x = label.left(); x <= label.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The face may shade a little from top to bottom; a caption differs from it by far
            // more. The rounded corners of the key's rim reach into the label area's corners.
            const bool edge = x == label.left() || x == label.right();
            const bool beside_corner = y < label.top() + 3 || y > label.bottom() - 3;
            const double darker = blend(p, face, Qt::black);
            if (edge && !beside_corner && (darker < 0 || darker > 0.2))
                result.inside = false;
            if (blend(p, ground, caption) < 0.5)
                continue;
            contrasts.push_back(contrast_ratio(QColor(p), ground));
            for (const QPoint step : {QPoint(-2, 0), QPoint(2, 0), QPoint(0, -2), QPoint(0, 2)}) {
                const QPoint near = QPoint(x, y) + step;
                if (label.contains(near) && blend(image.pixel(near), ground, caption) < 0)
                    result.one_ground = false;
            }
        }
    }
    if (!contrasts.empty()) {
        const auto tenth = contrasts.begin() + static_cast<std::ptrdiff_t>(contrasts.size() / 10);
        std::nth_element(contrasts.begin(), tenth, contrasts.end(), std::greater<>());
        result.stroke_contrast = *tenth;
    }
    return result;
}

// Whatever the editor allows reads on the key: five letters stay whole on a square key, and
// in every colour the caption's letters stand out from the one ground they stand on.
TEST_F(KeyEditor, EveryCaptionItAllowsReadsWholeOnItsKey) {
    for (const int n : {12, 61, 64}) { // square, short wide and tall wide keys
        for (const char* caption : {"MOVED", "XORAB", "WWWWW", "i"}) {
            for (int colour = kColorBlack; colour <= kColorCyan; ++colour) {
                right_click(n);
                type_into(editor().Annotation_text(), QString::fromLatin1(caption));
                editor().Color_text()->setCurrentIndex(colour);
                apply();
                const CaptionInk ink = measure_caption(panel->programmable_key(n));
                EXPECT_TRUE(ink.inside) << "key " << n << " cuts " << caption;
                EXPECT_TRUE(ink.one_ground)
                    << "key " << n << " " << caption << " in colour " << colour;
                EXPECT_GE(ink.stroke_contrast, kCaptionContrast)
                    << "key " << n << " " << caption << " in colour " << colour;
            }
        }
    }
}

// A second right click moves the editor to another key; the colour list keeps its choice,
// and Apply writes to the key shown last.
TEST_F(KeyEditor, SecondRightClickRetargetsTheOpenEditor) {
    right_click(12);
    Calc_popup* first = &editor();
    editor().Color_text()->setCurrentIndex(kColorCyan);
    type_into(editor().Annotation_text(), "lost");
    right_click(20);
    EXPECT_EQ(&editor(), first);
    EXPECT_EQ(buttons.edit_button_index, 20);
    EXPECT_EQ(editor().code_text()->text(), "$0D");
    EXPECT_EQ(editor().Annotation_text()->text(), "D");
    EXPECT_EQ(editor().Description_text()->text(), "Hexadecimal digit D (code $0D)");
    EXPECT_EQ(editor().Color_text()->currentIndex(), kColorCyan);
    apply();
    EXPECT_EQ(record(20).color, kColorCyan);
    EXPECT_EQ(record(12).annotation, "OR   ");
    EXPECT_EQ(record(12).color, kColorRed);

    // Key 70 opens on a move with the right button held.
    QWidget* key = panel->programmable_key(70);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), key->mapToGlobal(QPointF(5, 5)),
                     Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(key, &move);
    EXPECT_EQ(editor().code_text()->text(),
              QString::fromStdString(Statemc_pad2_hex(hex_text(record(70).code))));
}

// The editor opens at the key's bottom right corner, where the eye already is; near an edge
// of the screen it opens on the key's other side, whole on the screen and clear of the key.
TEST_F(KeyEditor, OpensWholeOnTheScreenBesideItsKey) {
    const QRect screen = panel->screen()->availableGeometry();
    const struct {
        int key;
        std::optional<QPoint> corner; // where the key's bottom right corner goes; none: the
                                      // panel at the screen's top left, the editor at the key
    } cases[] = {
        {25, std::nullopt}, // the top left key
        {64, QPoint(screen.right() - 2, screen.center().y())},
        {12, QPoint(screen.center().x(), screen.bottom() - 2)},
        {70, screen.bottomRight()},
        {65, screen.bottomRight() + QPoint(40, 30)}, // the key partly off the screen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "key " << c.key);
        QWidget* key = panel->programmable_key(c.key);
        const auto key_corner = [key] {
            return key->mapToGlobal(QPoint(key->width(), key->height()));
        };
        panel->move(c.corner ? panel->pos() + *c.corner - key_corner()
                             : screen.topLeft() + QPoint(10, 10));
        QCoreApplication::processEvents();
        right_click(c.key);
        const QRect frame = editor().frameGeometry();
        EXPECT_TRUE(screen.contains(frame));
        EXPECT_FALSE(frame.intersects(QRect(key->mapToGlobal(QPoint(0, 0)), key->size())));
        if (!c.corner) {
            EXPECT_EQ(frame.topLeft(), key_corner());
        }
        editor().close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(KeyEditor, ClosingWithoutApplyDiscardsTheEdits) {
    const ButtonDefinition before = record(12);
    right_click(12);
    type_into(editor().Annotation_text(), "gone");
    editor().Color_text()->setCurrentIndex(kColorYellow);
    editor().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel->key_editor(), nullptr);
    EXPECT_EQ(record(12).annotation, before.annotation);
    EXPECT_EQ(record(12).color, before.color);
    EXPECT_EQ(panel->programmable_key(12)->text(), "OR");

    // Opened again, it shows the key as it is; closing the front panel closes it too.
    right_click(12);
    EXPECT_EQ(editor().Annotation_text()->text(), "OR");
    EXPECT_EQ(editor().Color_text()->currentIndex(), kColorRed);
    panel->close();
    EXPECT_EQ(panel->key_editor(), nullptr);
}

// Opening yields twice; an editor closed in those yields is not touched again.
TEST_F(KeyEditor, AnEditorClosedWhileOpeningStaysClosed) {
    int yields = 0;
    ui.on_yield = [&] {
        if (++yields == 1 && panel->key_editor() != nullptr) {
            panel->key_editor()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    right_click(12);
    ui.on_yield = nullptr;
    EXPECT_EQ(yields, 1);
    EXPECT_EQ(panel->key_editor(), nullptr);
    right_click(12);
    EXPECT_EQ(editor().Annotation_text()->text(), "OR");
}

} // namespace
} // namespace tallyrig::testing
