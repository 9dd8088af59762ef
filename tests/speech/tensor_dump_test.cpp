// Tensor dumps: file names, payloads, summaries, the manifest and reading back.
#include "speech/tensor_dump.h"

#include "core/json_coding.h"
#include "speech/file_system_error.h"
#include "speech/tensor_operations.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tolvex;

namespace {

// Gives an empty array both for a file that cannot be opened and for an empty one, so a comparison
// with expected bytes fails in either case without a separate check.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves just this helper, and the
// caller runs on. The bytes are flushed when the QFile goes out of scope, so they can be read once
// the call returns.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The caller names Error and the compiler deduces Action. An exception of another type passes
// through and fails the test, while an action that throws nothing gives a placeholder text that
// matches no expected message.
template<typename Error, typename Action>
QString descriptionOf(Action action)
{
    try {
        action();
    } catch (const Error &error) {
        return error.description();
    }
    return "(nothing thrown)";
}

TEST(TensorDump, FileStemsKeepLettersMarksDigitsAndSafePunctuation)
{
    // A replaced character becomes an underscore, then underscores and dots at the ends go, so
    // "_x." leaves "x" while "-a-" keeps its hyphens. A name with nothing left falls back to
    // "tensor". The combining accent and the Arabic digit stay, and the emoji, two UTF-16 units
    // long, becomes a single underscore.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"F0", u"F0"},       {u"har/phase:1", u"har_phase_1"}, {u"_x.", u"x"},     {u"...", u"tensor"},
        {u"", u"tensor"},     {u"-a-", u"-a-"},                 {u"d\u00E9j\u00E0 vu", u"d\u00E9j\u00E0_vu"},
        {u"e\u0301\u0663", u"e\u0301\u0663"},                   {u"a\U0001F600b", u"a_b"},
    };
    for (const auto &[name, stem] : cases)
        EXPECT_EQ(sanitizedTensorFileStem(QString::fromUtf16(name)), QString::fromUtf16(stem));
}

TEST(TensorDump, SummariesCountAndDescribeTheFiniteValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The count covers all four values, but the statistics use just 1 and -2, giving the mean (1 -
    // 2) / 2 = -0.5.
    const QJsonObject floats = float32Summary({1, -2, nan, inf});
    EXPECT_EQ(floats.value("count").toInt(), 4);
    EXPECT_EQ(floats.value("finite_count").toInt(), 2);
    EXPECT_EQ(floats.value("nan_count").toInt(), 1);
    EXPECT_EQ(floats.value("inf_count").toInt(), 1);
    EXPECT_EQ(floats.value("min").toDouble(), -2);
    EXPECT_EQ(floats.value("max").toDouble(), 1);
    EXPECT_EQ(floats.value("mean").toDouble(), -0.5);
    // The l2 entry is divided by the finite count before the root is taken: sqrt((1 + 4) / 2) =
    // sqrt(2.5), not sqrt(5).
    EXPECT_DOUBLE_EQ(floats.value("l2").toDouble(), std::sqrt(2.5));

    // With no finite value the statistics are left out instead of written as zero, and JSON has no
    // way to hold NaN or infinity. An empty tensor has the count alone.
    const QJsonObject noneFinite = float32Summary({nan, -inf});
    EXPECT_FALSE(noneFinite.contains("min"));
    EXPECT_FALSE(noneFinite.contains("l2"));
    EXPECT_EQ(float32Summary({}), (QJsonObject{{"count", 0}}));

    const QJsonObject ints = int32Summary({3, -1, 4});
    EXPECT_EQ(ints, (QJsonObject{{"count", 3}, {"min", -1}, {"max", 4}, {"mean", 2.0}}));
    EXPECT_EQ(int32Summary({}), (QJsonObject{{"count", 0}}));
}

TEST(TensorDump, WrittenTensorsReadBackThroughTheManifest)
{
    QTemporaryDir temp;
    // Neither folder of this path exists yet, so the writer has to create both levels.
    const QString directory = temp.filePath("nested/dump");
    TensorDumpWriter writer(directory);
    writer.writeFloat32("har/phase:1", {1.5f, -2.0f, 0.25f, 8, 9, 10}, {2, 3});
    writer.writeInt32("tokens", {0, 50, -7}, {1, 3});
    // An empty shape is a scalar: the product over no dimensions is 1, which matches the single
    // value.
    writer.writeFloat32("speed", {0.81f}, {});
    writer.writeManifest({{"seed", 42}, {"voice", "af_heart"}});

    // Payloads are bare little-endian values without a header: 50 is 32 00 00 00 and -7 is F9 FF
    // FF FF. The length 12 is passed because the zero bytes would otherwise end the literal early.
    EXPECT_EQ(fileBytes(directory + "/tokens.i32"), QByteArray("\x00\x00\x00\x00\x32\x00\x00\x00\xF9\xFF\xFF\xFF", 12));
    EXPECT_EQ(fileBytes(directory + "/speed.f32").size(), 4);

    const TensorDumpReader reader(directory);
    EXPECT_EQ(reader.metadata().value("seed").toInt(), 42);
    // Records are keyed by the original name, and the sanitised form appears just in the path.
    // Lookups therefore still work with names that cannot be file names.
    EXPECT_EQ(reader.records().value("har/phase:1"), (TensorDumpRecord{"float32", {2, 3}, "har_phase_1.f32"}));
    EXPECT_EQ(reader.readFloat32("har/phase:1"), (std::vector<float>{1.5f, -2.0f, 0.25f, 8, 9, 10}));
    EXPECT_EQ(reader.readFloat32("speed"), std::vector<float>{0.81f});

    const QJsonObject manifest = json::parseObject(fileBytes(directory + "/tensor_manifest.json"));
    EXPECT_EQ(manifest.value("schema_version").toInt(), 1);
    const QJsonArray tensors = manifest.value("tensors").toArray();
    ASSERT_EQ(tensors.size(), 3);
    EXPECT_EQ(tensors[0].toObject().value("name").toString(), "har/phase:1");
    EXPECT_EQ(tensors[1].toObject().value("summary").toObject().value("max").toInt(), 50);
}

TEST(TensorDump, MultiArraysAreWrittenByTheirElementType)
{
    QTemporaryDir temp;
    TensorDumpWriter writer(temp.path());
    MultiArray ints({2}, MultiArrayDataType::int32);
    ints.setValue({1}, 9);
    // The stride of 5 on a dimension of size 2 leaves gaps in storage, so the writer must go by
    // logical index and not copy the buffer. The half floats are widened, hence the float32 dtype
    // below.
    MultiArray halves({1, 2}, {5, 1}, MultiArrayDataType::float16);
    halves.setValue({0, 1}, 0.5);
    writer.write("pred_dur", ints);
    writer.write("f0", halves);
    writer.writeManifest({});
    EXPECT_EQ(writer.records()[0].value("dtype").toString(), "int32");
    EXPECT_EQ(writer.records()[1].value("dtype").toString(), "float32");
    EXPECT_EQ(TensorDumpReader(temp.path()).readFloat32("f0"), (std::vector<float>{0, 0.5f}));
}

TEST(TensorDump, ShapeMismatchesWriteNothing)
{
    QTemporaryDir temp;
    TensorDumpWriter writer(temp.path());
    EXPECT_EQ(descriptionOf<TensorDumpError>([&] { writer.writeFloat32("x", {1, 2, 3, 4, 5, 6}, {4}); }),
              "Tensor x has 6 values, expected 4 from shape");
    // The product of -1 and -3 is 3, the same as the number of values, so comparing the product
    // alone would accept this shape. Negative dimensions have to be refused on their own.
    EXPECT_THROW(writer.writeInt32("y", {1, 2, 3}, {-1, -3}), TensorDumpError);
    // The check comes before any output: a refused tensor leaves neither a record nor a payload
    // behind, so a later manifest cannot list it.
    EXPECT_TRUE(writer.records().empty());
    EXPECT_FALSE(QFile::exists(temp.filePath("x.f32")));
    EXPECT_EQ(descriptionOf<TensorDumpError>([] { (void)makeFloat32MultiArray({2, 2}, {1, 2, 3}); }),
              "Tensor MLMultiArray has 3 values, expected 4 from shape");
    EXPECT_EQ(readFloatValues(makeFloat32MultiArray({1, 3}, {1, 2, 3})), (std::vector<float>{1, 2, 3}));
}

TEST(TensorDump, NamesThatSanitiseAlikeShareOneFile)
{
    QTemporaryDir temp;
    TensorDumpWriter writer(temp.path());
    writer.writeFloat32("a b", {1}, {1});
    // Both names map to the stem "a_b", so this write replaces the first payload. The manifest
    // keeps two records with one path, and reading "a b" gives 2, not 1.
    writer.writeFloat32("a_b", {2}, {1});
    writer.writeManifest({});
    const TensorDumpReader reader(temp.path());
    EXPECT_EQ(reader.readFloat32("a b"), std::vector<float>{2});
    EXPECT_EQ(reader.records().value("a b").path, reader.records().value("a_b").path);
}

TEST(TensorDump, BrokenManifestsAreRefusedWhole)
{
    // A valid entry, put before a broken one in the fourth manifest, to show that one bad record
    // refuses the whole dump instead of being skipped.
    const QByteArray entry = R"({"name": "t", "dtype": "float32", "shape": [1], "path": "t.f32"})";
    // The cases cover a wrong version, a missing tensor list, a version given as a string, an
    // entry without a path, a fractional dimension, an entry that is no object and a root that is
    // no object. The remaining ones are paths that are empty, absolute or contain a folder part.
    const QByteArray manifests[] = {
        R"({"schema_version": 2, "tensors": []})",
        R"({"schema_version": 1})",
        R"({"schema_version": "1", "tensors": []})",
        R"({"schema_version": 1, "tensors": [)" + entry + R"(, {"name": "u", "dtype": "float32", "shape": [1]}]})",
        R"({"schema_version": 1, "tensors": [{"name": "u", "dtype": "float32", "shape": [1.5], "path": "u"}]})",
        R"({"schema_version": 1, "tensors": [3]})",
        R"([1, 2])",
        // Payloads are bare names inside the dump's folder: nothing else is ever read.
        R"({"schema_version": 1, "tensors": [{"name": "t", "dtype": "float32", "shape": [1], "path": "../t.f32"}]})",
        R"({"schema_version": 1, "tensors": [{"name": "t", "dtype": "float32", "shape": [1], "path": "/etc/passwd"}]})",
        R"({"schema_version": 1, "tensors": [{"name": "t", "dtype": "float32", "shape": [1], "path": "sub/t.f32"}]})",
        R"({"schema_version": 1, "tensors": [{"name": "t", "dtype": "float32", "shape": [1], "path": ".."}]})",
        R"({"schema_version": 1, "tensors": [{"name": "t", "dtype": "float32", "shape": [1], "path": ""}]})",
    };
    for (const QByteArray &manifest : manifests) {
        QTemporaryDir temp;
        const QString path = QDir(temp.path()).filePath("tensor_manifest.json");
        writeFile(path, manifest);
        EXPECT_EQ(descriptionOf<TensorDumpError>([&] { TensorDumpReader reader(temp.path()); }),
                  "Invalid tensor dump manifest: " + path)
            << manifest.toStdString();
    }
    QTemporaryDir missing;
    // A folder without a manifest is a different failure from a malformed one: the file system
    // error comes through instead of TensorDumpError.
    EXPECT_THROW(TensorDumpReader reader(missing.path()), FileSystemError);
}

TEST(TensorDump, ReadingChecksNameTypeAndPayloadSize)
{
    QTemporaryDir temp;
    TensorDumpWriter writer(temp.path());
    writer.writeInt32("pred_dur_valid", {1, 2}, {2});
    writer.writeFloat32("f0", {1, 2, 3}, {3});
    writer.writeManifest({});
    QFile payload(temp.filePath("f0.f32"));
    // Cuts the payload after the manifest is written, so the two disagree: three float32 values
    // need 12 bytes and 9 are left. The reader is still built below, which shows that payload
    // sizes are checked on reading and not on opening.
    ASSERT_TRUE(payload.resize(9));

    const TensorDumpReader reader(temp.path());
    EXPECT_EQ(descriptionOf<TensorDumpError>([&] { (void)reader.readFloat32("pred_dur_valid"); }),
              "Tensor pred_dur_valid has unsupported dtype int32");
    EXPECT_EQ(descriptionOf<TensorDumpError>([&] { (void)reader.readFloat32("f0"); }),
              "Tensor f0 payload has 9 bytes, expected 12");
    EXPECT_EQ(descriptionOf<TensorDumpError>([&] { (void)reader.readFloat32("absent"); }),
              "Tensor dump is missing tensor absent");
    EXPECT_TRUE(reader.metadata().isEmpty());
}

} // namespace
