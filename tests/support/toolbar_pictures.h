// A toolbar's pictures as a person looks at them: every button has one, no two are alike, and
// each looks like its key's reference picture, KEY.png in the folder the test names. Another
// compiler, its flags or another Qt release may draw an edge's pixels a little lighter or
// darker; a picture drawn wrong (a part moved, missing or in another colour) or given to another
// button differs by far more than that.
//
// A picture redrawn on purpose: run the test with TALLYRIG_RENEW_PICTURES=1, which writes the
// pictures the toolbar shows over the references; look at them before committing them.
#pragma once

#include <QAction>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QToolBar>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tallyrig::testing {

// How far apart two pixels look: the largest difference of one channel, the colour weighted by
// how much of the pixel it covers, so that a faint fringe counts as little as it shows.
inline int pixel_distance(QRgb a, QRgb b) {
    return std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                     std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The most an edge's pixel may differ between two rasterisations of one drawing: three eighths
// of a pixel's cover (drawn four times as large and scaled down, an edge differs by less than a
// third). A part moved or cut short by a pixel, or drawn in another colour, differs by more.
inline constexpr int kEdgeShadeTolerance = 96;

// Where the picture differs from the reference by more than an edge's shade; empty when alike.
inline std::string picture_difference(const QImage& seen, const QImage& reference) {
    if (seen.size() != reference.size()) {
        return "its size differs";
    }
    const QImage a = seen.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = reference.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int worst = 0;
    QPoint where;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const int distance = pixel_distance(a.pixel(x, y), b.pixel(x, y));
            if (distance > worst) {
                worst = distance;
                where = {x, y};
            }
        }
    }
    if (worst <= kEdgeShadeTolerance) {
        return {};
    }
    return "pixel (" + std::to_string(where.x()) + ", " + std::to_string(where.y()) +
           ") differs by " + std::to_string(worst);
}

inline void expect_toolbar_pictures(const QToolBar& toolbar, const QString& reference_folder) {
    const bool renew = qEnvironmentVariableIsSet("TALLYRIG_RENEW_PICTURES");
    const QDir references(reference_folder);
    std::vector<std::pair<QString, QImage>> seen;
    QStringList keys;
    for (const QAction* action : toolbar.actions()) {
        const QString key = action->data().toString();
        SCOPED_TRACE(key.toStdString());
        keys << key + ".png";
        const QIcon icon = action->icon();
        ASSERT_FALSE(icon.isNull());
        const QImage picture = icon.pixmap(icon.availableSizes().value(0)).toImage();
        for (const auto& [other, image] : seen) {
            EXPECT_FALSE(picture_difference(picture, image).empty())
                << "looks like " << other.toStdString();
        }
        seen.emplace_back(key, picture);
        const QString file = references.filePath(key + ".png");
        if (renew) {
            EXPECT_TRUE(QDir().mkpath(reference_folder) && picture.save(file));
            continue;
        }
        const QImage reference(file);
        ASSERT_FALSE(reference.isNull()) << "no reference picture " << file.toStdString();
        EXPECT_EQ(picture_difference(picture, reference), "")
            << "unlike " << file.toStdString()
            << "; if redrawn on purpose, renew it (see tests/support/toolbar_pictures.h)";
    }
    // No reference is left of a button the toolbar lost.
    QStringList files = references.entryList({"*.png"}, QDir::Files);
    files.sort();
    keys.sort();
    EXPECT_EQ(files, keys);
}

} // namespace tallyrig::testing
