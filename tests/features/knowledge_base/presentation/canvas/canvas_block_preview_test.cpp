/*
 * Checks the labels given to document blocks in English and Russian, and the fonts and colours
 * chosen for text cards and shapes on the canvas. Blocks are written as JSON and read through
 * BlockSerializer, so a label is tested from the stored form onwards. Within a test, one
 * CanvasBlockPreview serves all the cases, so a label wrongly carried over from an earlier call
 * would show up as a mismatch.
 */
#include "features/knowledge_base/presentation/canvas/canvas_block_preview.h"

#include "core/l10n/app_localizations_en.h"
#include "core/l10n/app_localizations_ru.h"
#include "features/knowledge_base/domain/canvas/shape_node.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/presentation/canvas/canvas_node_renderer.h"

#include <gtest/gtest.h>

namespace {

// Wraps one block's JSON in a version 1 document and hands back the first block read from it. If
// the text can't be read, the test is marked as failed and null comes back, so a caller that goes
// on has to check for it.
BlockPtr blockFrom(const char *json) {
    const auto document = BlockSerializer::deserialize(
        QStringLiteral(R"({"version":1,"blocks":[%1]})").arg(QString::fromUtf8(json)));
    EXPECT_TRUE(document.has_value());
    return document ? (*document)->blocks().first() : nullptr;
}

// Encodes a known number of bytes, so the expected size can be worked out: 1536 bytes are 1.5 KB
// and expected as 2 KB, while 511 are just under half a KB and expected as 0 KB.
QString imageOfBytes(int bytes) {
    return QString::fromLatin1(QByteArray(bytes, 'x').toBase64());
}

} // namespace

TEST(CanvasBlockPreviewTest, LabelsInBothLanguages) {
    const AppLocalizationsEn en;
    const AppLocalizationsRu ru;
    CanvasBlockPreview previews;
    const QString image1536 = imageOfBytes(1536);
    const QString image511 = imageOfBytes(511);
    const QByteArray image1536Json =
        QStringLiteral(R"({"type":"image","id":"i1","data":"%1"})").arg(image1536).toUtf8();
    const QByteArray image511Json =
        QStringLiteral(R"({"type":"image","id":"i2","data":"%1"})").arg(image511).toUtf8();
    const struct {
        // Holds its own bytes rather than a pointer, because the image cases are put together at
        // run time.
        QByteArray json;
        const char *english;
        const char *russian;
    } cases[] = {
        {R"({"type":"table","id":"t","cells":[["a","b","c","d"],["","","",""],["","","",""]]})", "Table 3×4",
         "Таблица 3×4"},
        {R"({"type":"table","id":"t0","cells":[]})", "Table 0×0", "Таблица 0×0"},
        {image1536Json, "Image (2 KB)", "Изображение (2 КБ)"},
        {image511Json, "Image (0 KB)", "Изображение (0 КБ)"},
        {R"({"type":"image","id":"i3","data":""})", "Image", "Изображение"},
        {R"({"type":"image","id":"i4","data":"not base64!"})", "Image (0 KB)", "Изображение (0 КБ)"},
        {R"({"type":"callout","id":"c","variant":"warning","text":""})", "Warning block",
         "Блок предупреждения"},
        {R"({"type":"callout","id":"c2","variant":"info","text":"Note"})", "Note", "Note"},
        {R"({"type":"code","id":"k","code":"x","language":"rust"})", "Code (rust)", "Код (rust)"},
        {R"({"type":"code","id":"k2","code":"x","language":""})", "Code block", "Блок кода"},
        {R"({"type":"divider","id":"d"})", "Divider", "Разделитель"},
        {R"({"type":"somethingNew","id":"u"})", "Unsupported block — its content will be kept",
         "Неподдерживаемый блок — содержимое будет сохранено"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.english);
        const auto block = blockFrom(c.json.constData());
        // Ends the test here, before a null block can reach metaFor.
        ASSERT_TRUE(block);
        EXPECT_EQ(previews.metaFor(block, en).label, QString::fromUtf8(c.english));
        // The same block is asked again in the other language; a label remembered for the block
        // alone would come back in English.
        EXPECT_EQ(previews.metaFor(block, ru).label, QString::fromUtf8(c.russian));
    }
}

TEST(CanvasBlockPreviewTest, DatabaseRowsFollowThePluralRules) {
    const AppLocalizationsEn en;
    const AppLocalizationsRu ru;
    CanvasBlockPreview previews;
    const auto database = [](int rows) {
        QStringList list;
        for (int i = 0; i < rows; ++i)
            list.append(QStringLiteral(R"({"id":"r%1","cachedTitle":""})").arg(i));
        // The bytes made by toUtf8 live until the end of this full expression, so the pointer
        // stays valid while blockFrom reads them.
        return blockFrom(QStringLiteral(R"({"type":"database","id":"db","title":"","rows":[%1]})")
                             .arg(list.join(','))
                             .toUtf8()
                             .constData());
    };
    // Russian chooses the form by the last digits: 21 takes the singular like 1, 3 takes the form
    // for 2 to 4, and 5 takes a third one. Telling only one from many would get 3 or 5 wrong.
    const struct {
        int rows;
        const char *russian;
    } cases[] = {{1, "База данных (1 строка)"},
                 {3, "База данных (3 строки)"},
                 {5, "База данных (5 строк)"},
                 {21, "База данных (21 строка)"}};
    for (const auto &c : cases)
        EXPECT_EQ(previews.metaFor(database(c.rows), ru).label, QString::fromUtf8(c.russian));
    EXPECT_EQ(previews.metaFor(database(1), en).label, u"Database (1 row)"_qs);
    EXPECT_EQ(previews.metaFor(database(5), en).label, u"Database (5 rows)"_qs);
}

TEST(CanvasNodeRendererTest, TextCardSizesAndShapeColours) {
    const struct {
        TextBlockType type;
        int size;
        bool bold;
    } cases[] = {{TextBlockType::heading1, 24, true},
                 {TextBlockType::heading2, 20, true},
                 {TextBlockType::heading3, 17, true},
                 {TextBlockType::bulletList, 14, false},
                 {TextBlockType::paragraph, 14, false}};
    for (const auto &c : cases) {
        const QFont font = CanvasNodeRenderer::textCardFont(c.type);
        EXPECT_EQ(font.pixelSize(), c.size);
        // Compares two booleans, so a card that isn't bold may have any other weight.
        EXPECT_EQ(font.weight() == QFont::Bold, c.bold);
    }
    const auto &colors = AppColors::light();
    const auto sticky = ShapeNode::create(ShapeKind::sticky, {.width = 10, .height = 10});
    EXPECT_EQ(CanvasNodeRenderer::shapeFill(*sticky).rgba(), 0xFFFFF3B0u);
    // The number is ARGB with alpha 0xDE, 222 of 255. fromRgba keeps that alpha, where the QColor
    // constructor taking a QRgb would make the colour opaque.
    EXPECT_EQ(CanvasNodeRenderer::shapeTextColor(*sticky, colors), QColor::fromRgba(0xDE000000));
    const auto rectangle = ShapeNode::create(ShapeKind::rectangle, {.width = 10, .height = 10});
    EXPECT_EQ(CanvasNodeRenderer::shapeFill(*rectangle).alpha(), 0);
    EXPECT_EQ(CanvasNodeRenderer::shapeStroke(*rectangle, colors), colors.border);
    // With both colours given, the last argument becomes the fill in place of the sticky default,
    // and colorValue becomes the stroke.
    const auto coloured = ShapeNode::create(
        ShapeKind::sticky, {.width = 10, .height = 10, .colorValue = 0xFF112233}, {}, 0xFF445566);
    EXPECT_EQ(CanvasNodeRenderer::shapeFill(*coloured).rgba(), 0xFF445566u);
    EXPECT_EQ(CanvasNodeRenderer::shapeStroke(*coloured, colors).rgba(), 0xFF112233u);
}
