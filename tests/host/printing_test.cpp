// Prints through the real dialog into a PDF file, and looks at pictures of its pages.

#include <gmock/gmock.h>
#include <unistd.h>

#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include "host/desktop/child_process.h"
#include "host/desktop/virtual_desktop.h"
#include "host/offscreen_player.h"
#include "player/movie/movie.h"
#include "player/printing/page_printing.h"
#include "player/printing/print_options.h"

namespace lirra {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr uint32_t kInkRed = 0xFF0000, kInkGreen = 0x00FF00, kInkBlue = 0x0000FF;

// Runs a program to its end and returns what it printed. It is started by a plain fork, which the race check
// follows; the way Qt starts a program leaves the check wrong about this process's threads from then on.
std::string OutputOf(const QString& program, const QStringList& arguments) {
  QTemporaryDir folder;
  const std::string output = folder.filePath("output").toStdString();
  std::vector<std::string> words{program.toStdString()};
  for (const QString& argument : arguments) words.push_back(argument.toStdString());
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
  ChildProcess child(words, environment, output);
  while (!child.Poll()) usleep(1000);
  QFile file(QString::fromStdString(output));
  file.open(QIODevice::ReadOnly);
  return file.readAll().toStdString();
}

class PrintingPlayer : public OffscreenPlayer {
 public:
  using OffscreenPlayer::OffscreenPlayer;

  // Accepts the dialog that `start` brings up. The pages are their printable areas, a pixel to a point.
  std::vector<QImage> PagesOf(const std::function<void()>& start,
                              const std::function<void(QDialog&)>& choose = {}) {
    QFile::remove(pdf_);
    OnDialog<QPrintDialog>([&](QPrintDialog& dialog) {
      dialog.findChild<QLineEdit*>("filename")->setText(pdf_);
      if (choose) choose(dialog);
      dialog.accept();
      printable = dialog.printer()->pageLayout().paintRectPoints();
    });
    start();
    QTemporaryDir folder;
    OutputOf("pdftoppm", {"-r", "72", pdf_, folder.filePath("page")});
    std::vector<QImage> pages;
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files))
      pages.push_back(QImage(folder.filePath(name)).copy(printable));
    return pages;
  }

  std::vector<QImage> PagesOfUrl(std::string_view url, std::string_view target = "/") {
    return PagesOf([&] { player.ResolvePrintTarget(url, target); });
  }
  std::vector<QImage> PagesOfClick() {
    return PagesOf([this] { Click(); });
  }
  void Click() {
    player.OnMouseDown({1, 1});
    player.OnMouseUp({1, 1});
  }
  // A line for each, after two of heading.
  std::string Images() const { return OutputOf("pdfimages", {"-list", pdf_}); }

  QRect printable;

 private:
  const QString pdf_ = QString::fromStdString(PathOf("pages.pdf"));
};

uint32_t InkAt(const QImage& page, int x, int y) { return page.pixel(x, y) & RGB_MASK; }

std::vector<uint32_t> CornerInks(const std::vector<QImage>& pages) {
  std::vector<uint32_t> inks;
  for (const QImage& page : pages) inks.push_back(InkAt(page, 5, 5));
  return inks;
}

QRect ExtentOfInk(const QImage& page, uint32_t ink) {
  QRect extent;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      if (InkAt(page, x, y) == ink) extent |= QRect(x, y, 1, 1);
    }
  }
  return extent;
}

MATCHER_P4(IsAbout, left, top, width, height, "") {
  *result_listener << arg.x() << "," << arg.y() << " " << arg.width() << "x" << arg.height();
  const double errors[] = {0. + arg.x() - left, 0. + arg.y() - top, 0. + arg.width() - width,
                           0. + arg.height() - height};
  return std::all_of(std::begin(errors), std::end(errors), [](double error) { return std::abs(error) <= 2; });
}

// One feature to each cell of 100 by 100 pixels.
constexpr const char* kSamplerCells[] = {
    "shared edge, hole", "strokes",     "gradient",        "bitmap",      "clip layer", "mask",
    "embedded font",     "system font", "gradient stroke", "far corners", "invisible",  "scroll rectangle"};

build::Movie PrintSampler(int version) {
  using namespace build;
  build::Movie movie({.version = version, .width = 400, .height = 300, .background = 0xFFEECC});
  int depth = 0;
  const auto place = [&](int cell, const auto& character, Placement options = {}) {
    options.matrix = At(cell % 4 * 100, cell / 4 * 100);
    movie.Place(++depth, movie.Define(character), options);
  };
  const auto clipOf = [&](const Shape& shape) { return Sprite().Place(1, movie.Define(shape)); };
  const std::vector<GradientStop> rainbow{{0, kInkRed}, {128, kInkGreen}, {255, kInkBlue}};

  place(9, Shape().With(0xBBBBFF).AddRectangle({0, 0, 3000, 3000}));
  Shape halves;
  halves.With(kInkRed).With(kInkBlue).Select(1, 2, 0).MoveTo(50, 10).LineTo(50, 90);
  halves.Select(0, 1, 0).MoveTo(50, 90).LineTo(10, 90).LineTo(10, 10).LineTo(50, 10).AddCircle(30, 50, 14);
  place(0, halves.Select(2, 0, 0).MoveTo(50, 90).LineTo(90, 90).LineTo(90, 10).LineTo(50, 10));
  Shape lines;
  lines.WithStroke({.width = 10, .fill = 0x006600}).MoveTo(15, 40).CurveTo(50, -10, 85, 40);
  place(1, lines.WithStroke({.width = 12, .startCap = Stroke::Cap::Square, .join = Stroke::Join::Miter})
               .MoveTo(20, 80)
               .LineTo(50, 55)
               .LineTo(80, 80));
  place(2, Shape()
               .With(Gradient{
                   .type = Gradient::Type::Radial, .matrix = GradientBox({5, 5, 80, 80}), .stops = rainbow})
               .AddCircle(50, 50, 45));
  const Id checks = movie.Define(Bitmap::FromColors(2, 2, {kInkRed, kInkGreen, kInkBlue, 0}));
  place(3, Shape::Rectangle({10, 10, 90, 90},
                            BitmapFill{.bitmap = checks, .matrix = Scaled(20, 20, 10, 10), .repeats = true}));
  place(4, Shape().With(0u).AddCircle(50, 50, 40), {.clipDepth = static_cast<uint16_t>(depth + 2)});
  place(4, Shape::Rectangle({0, 0, 60, 100}, 0x884400));
  place(5, clipOf(Shape::Rectangle({0, 0, 100, 60}, 0x008888)), {.name = "masked"});
  place(5, clipOf(Shape().With(0u).AddCircle(50, 50, 40)), {.name = "mask"});
  const Font font = Font::Installed("DejaVu Sans:bold");
  const Id fontId = movie.Define(font);
  place(6, StaticText().Add(fontId, font, u"Boa", {.size = 40, .x = 5, .y = 40}));
  place(6, EditText{.bounds = {5, 50, 80, 95},
                    .text = "field",
                    .font = fontId,
                    .size = 36,
                    .color = kInkBlue,
                    .embedsFonts = true,
                    .hasBorder = true});
  place(7, EditText{.bounds = {5, 20, 80, 90},
                    .text = "Hello",
                    .font = fontId,
                    .size = 40,
                    .color = 0x880000,
                    .hasBorder = true});
  place(8, Shape()
               .WithStroke(
                   {.width = 20, .fill = Gradient{.matrix = GradientBox({0, 0, 100, 100}), .stops = rainbow}})
               .MoveTo(20, 20)
               .LineTo(80, 80));
  place(10, Shape::Rectangle({10, 10, 90, 90}, build::Color(kInkRed, 0)));
  place(10, clipOf(Shape::Rectangle({10, 10, 90, 90}, 0u)), {.name = "hidden"});
  place(11, clipOf(Shape().With(0x660066).AddCircle(50, 50, 50)), {.name = "scrolled"});
  movie.Script(
      "masked.setMask(mask); hidden._visible = false; scrolled.scrollRect = {x: 30, y: 30, width: 60, "
      "height: 80};");
  return movie;
}

// Pixels that differ plainly even from every neighbor of their counterpart.
int CountMisprinted(const QImage& screen, const QImage& page, const QRect& cell) {
  const auto alike = [](QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))}) < 48;
  };
  int count = 0;
  for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y) {
    for (int x = cell.left() + 2; x < cell.right() - 1; ++x) {
      bool found = false;
      for (int i = 0; i < 9; ++i)
        found |= alike(screen.pixel(x, y), page.pixel(x + i % 3 - 1, y + i / 3 - 1));
      count += !found;
    }
  }
  return count;
}

TEST(Printing, PagesLookLikeTheScreenAndLeaveItAsItWas) {
  for (const int version : {7, 8}) {
    PrintingPlayer host(PrintSampler(version));
    const auto grab = [&host] { return host.Window().Stage().grab().toImage(); };
    const QImage screen = grab();
    for (const std::string url : {"Print:", "PrintAsBitmap:"}) {
      const std::vector<QImage> pages = host.PagesOfUrl(url);
      ASSERT_EQ(pages.size(), 1u);
      const QString folder = qEnvironmentVariable("LIRRA_SCREENSHOTS");
      if (!folder.isEmpty())
        pages[0].save(QString("%1/%2%3.png").arg(folder, url.c_str()).arg(version).remove(':'));
      const QImage page = pages[0].scaledToWidth(screen.width(), Qt::SmoothTransformation);
      for (int cell = 0; cell < std::ssize(kSamplerCells); ++cell) {
        // A field's border is a whole pixel wide on the screen, and a hairline on paper.
        const int allowed = std::string_view(kSamplerCells[cell]).ends_with("font") ? 500 : 120;
        EXPECT_LT(CountMisprinted(screen, page, {cell % 4 * 100, cell / 4 * 100, 100, 100}), allowed)
            << url << version << " " << kSamplerCells[cell];
      }
      EXPECT_EQ(grab(), screen) << url;
    }
  }
}

TEST(Printing, OnlyBitmapPagesHoldAPicture) {
  PrintingPlayer host("#box 1 0 0 50 50 0xFF0000\ncreateTextField('t', 1, 60, 0, 90, 30); t.text = 'text';");
  host.PagesOfUrl("Print:");
  EXPECT_THAT(host.Images(), testing::Not(testing::HasSubstr(" image ")));
  host.PagesOfUrl("PrintAsBitmap:");
  EXPECT_THAT(host.Images(), testing::ContainsRegex(" image .* 150 +150 "));
  EXPECT_EQ(PageBitmapSize({4960, 7016}), (Point{1240, 1754}));
}

TEST(Printing, AFadingGradientHidesNothing) {
  build::Movie movie({.background = kInkBlue});
  const build::Gradient fade{.matrix = build::GradientBox({40, 0, 60, 100}),
                             .stops = {{0, kInkRed}, {255, build::Color(kInkRed, 0)}}};
  movie.Place(1, movie.Define(build::Shape::Rectangle({0, 0, 100, 100}, fade)));
  PrintingPlayer host(movie);
  const QImage page = host.PagesOfUrl("Print:").at(0);
  EXPECT_EQ(InkAt(page, page.width() / 4, 50), kInkRed);
  EXPECT_EQ(InkAt(page, page.width() * 3 / 4, 50), kInkBlue);
}

std::string ThreeColoredFrames(const std::string& second = "", const std::string& third = "") {
  return "#stage 100 100\n#box 1 0 0 10 10 0xFF0000\nstop(); trace('one');\n#frame\n#remove 1\n#box 2 0 0 20 "
         "20 0x00FF00\ntrace('two');\n" +
         second + "\n#frame\n#remove 2\n#box 3 0 0 50 25 0x0000FF\n" + third + "\n";
}

TEST(Printing, TakesEveryFrameOrTheChosenOnesAndRunsNoScripts) {
  PrintingPlayer host(ThreeColoredFrames());
  EXPECT_THAT(CornerInks(host.PagesOfUrl("Print:")), ElementsAre(kInkRed, kInkGreen, kInkBlue));
  const auto fromPageTwo = [](QDialog& dialog) {
    dialog.findChild<QRadioButton*>("printRange")->click();
    dialog.findChild<QSpinBox*>("from")->setValue(2);
  };
  EXPECT_THAT(CornerInks(host.PagesOf([&] { host.player.Print(nullptr, {}); }, fromPageTwo)),
              ElementsAre(kInkGreen, kInkBlue));

  const auto fromMenu = [&] { host.player.Print(nullptr, {.offerCurrentFrame = true}); };
  EXPECT_THAT(CornerInks(host.PagesOf(fromMenu)), ElementsAre(kInkRed));
  EXPECT_EQ(
      host.PagesOf(fromMenu, [](QDialog& dialog) { dialog.findChild<QRadioButton*>("printAll")->click(); })
          .size(),
      3u);
  host.player.DoFrame(false);
  EXPECT_EQ(host.player.rootMovie->currentFrame, 0);
  EXPECT_EQ(host.Trace(), "one\n");
}

TEST(Printing, LabelsAndSuffixesChoosePagesAndBounds) {
  PrintingPlayer host(
      ThreeColoredFrames("#label \"#p\"\n#label \"#b\"", "#label \"#p\"\n#frame\n#box 4 0 0 100 100 0"));
  const auto greenAndBlue = [&](std::string_view url) {
    const std::vector<QImage> pages = host.PagesOfUrl(url);
    EXPECT_EQ(pages.size(), 2u);
    return std::vector{ExtentOfInk(pages.at(0), kInkGreen), ExtentOfInk(pages.at(1), kInkBlue)};
  };
  const std::vector<QRect> labelled = greenAndBlue("Print:");
  const double width = host.printable.width();
  EXPECT_THAT(labelled, ElementsAre(IsAbout(0, 0, width, width), IsAbout(0, 0, width, width * 1.25)));
  EXPECT_THAT(greenAndBlue("Print:#bmax"),
              ElementsAre(IsAbout(0, 0, width * 0.4, width * 0.4), IsAbout(0, 0, width, width / 2)));
  EXPECT_THAT(greenAndBlue("PrintAsBitmap:#bframe"),
              ElementsAre(IsAbout(0, 0, width, width), IsAbout(0, 0, width, width / 2)));
}

constexpr const char* kCardMovie = R"(
  #sprite Card
    #box 1 -20 -10 20 10 0xFF0000
    stop();
    #frame
    #box 2 0 0 20 10 0x00FF00
  #end
  #box 1 0 0 550 400 0x0000FF
  #place 2 Card as card at 200 100
)";

TEST(Printing, AScriptsUrlPrintsTheFramesOfItsTarget) {
  PrintingPlayer host(kCardMovie +
                      std::string("onMouseDown = function () { getURL('print:#bframe', 'card'); };"));
  const std::vector<QImage> pages = host.PagesOf([&] {
    host.Click();
    host.player.DoFrame(false);
  });
  ASSERT_THAT(CornerInks(pages), ElementsAre(kInkRed, kInkRed));
  const double width = host.printable.width();
  EXPECT_THAT(ExtentOfInk(pages[1], kInkGreen), IsAbout(width / 2, width / 4, width / 2, width / 4));
}

TEST(Printing, StaticTextInASystemFontPrintsWhereItShows) {
  build::Font font = build::Font::Blocks("DejaVu Sans", u"H");
  for (auto& [code, glyph] : font.glyphs) glyph.outline = build::Shape();
  font.tag = TagCode::Font;
  build::Movie movie({.width = 200, .height = 100});
  const build::Id fontId = movie.Define(font);
  movie.FontDetails(fontId, font);
  movie.Place(1,
              movie.Define(build::StaticText({}, TagCode::StaticText)
                               .Add(fontId, font, u"HH", {.size = 60, .color = kInkBlue, .x = 10, .y = 80})));
  PrintingPlayer host(movie);
  const QRect screen = ExtentOfInk(host.Window().Stage().grab().toImage(), kInkBlue);
  ASSERT_GT(screen.width(), 80);
  for (const std::string url : {"Print:", "PrintAsBitmap:"}) {
    const std::vector<QImage> pages = host.PagesOfUrl(url);
    ASSERT_EQ(pages.size(), 1u);
    // The stage fills the page's width.
    const double scale = pages[0].width() / 200.0;
    EXPECT_THAT(ExtentOfInk(pages[0], kInkBlue), IsAbout(screen.x() * scale, screen.y() * scale,
                                                         screen.width() * scale, screen.height() * scale))
        << url;
  }
}

TEST(PrintJob, PrintsAClipAloneAtOnePointToThePixel) {
  PrintingPlayer host(kCardMovie + std::string(R"(
    onMouseDown = function () {
      card._visible = false;
      var job = new PrintJob();
      trace(job.pageWidth + " " + job.orientation + " " + job.start() + " " + job.start() + " " + job.orientation);
      trace(new PrintJob().start());
      trace(job.pageWidth + " " + job.pageHeight + " " + (job.paperWidth > job.pageWidth));
      job.addPage(card, {xMin: 9, xMax: 1, yMin: 0, yMax: 5});
      card._xscale = card._yscale = 200;
      job.addPage("card", {xMin: -10, xMax: 10, yMin: 0, yMax: 50}, {printAsBitmap: true}, 2);
      trace(job.addPage(0));
      job.send();
      trace([card._currentframe, card._visible, job.addPage(0)]);
    };)"));
  const std::vector<QImage> pages = host.PagesOfClick();
  const std::string size =
      std::to_string(host.printable.width()) + " " + std::to_string(host.printable.height());
  EXPECT_EQ(host.Trace(),
            "0 undefined true undefined portrait\nundefined\n" + size + " true\ntrue\n1,false,undefined\n");
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_THAT(ExtentOfInk(pages[0], kInkRed), IsAbout(0, 0, 40, 20));
  EXPECT_TRUE(ExtentOfInk(pages[0], kInkBlue).isNull());
  EXPECT_THAT(ExtentOfInk(pages[1], kInkGreen), IsAbout(20, 0, 20, 20));
  EXPECT_THAT(ExtentOfInk(pages[2], kInkBlue), IsAbout(0, 0, 550, 400));
  EXPECT_EQ(InkAt(pages[2], 200, 100), kInkBlue);
}

TEST(PrintJob, EndsWithAFailureOrWithItsScript) {
  const std::pair<std::string, std::string> cases[] = {
      {"job.addPage(card); trace(job.addPage('nowhere')); trace(job.addPage(card));", "false\nundefined\n"},
      {"job.addPage(card); var options = {}; options.addProperty('printAsBitmap', function () { job.send(); "
       "}, null);"
       "trace(job.addPage(card, null, options));",
       "false\n"},
      {"trace(job.addPage(card));", "true\n"},
  };
  for (const auto& [script, trace] : cases) {
    PrintingPlayer host(kCardMovie + ("onMouseDown = function () { var job = new PrintJob(); job.start(); " +
                                      script + " };"));
    EXPECT_THAT(CornerInks(host.PagesOfClick()), ElementsAre(kInkRed)) << script;
    EXPECT_EQ(host.Trace(), trace);
  }
}

TEST(PrintJob, UsesNoPaperWhenRefusedOrEmpty) {
  PrintingPlayer host(
      "onMouseDown = function () { var job = new PrintJob(); trace(job.start()); job.send(); };");
  host.OnDialog<QDialog>([](QDialog& dialog) { dialog.reject(); });
  host.Click();
  EXPECT_THAT(host.PagesOfClick(), IsEmpty());
  EXPECT_EQ(host.Trace(), "false\ntrue\n");
}

TEST(Printing, FromTheFileMenuOfTheRealProgram) {
  VirtualDesktop desktop;
  desktop.PlayScript(ThreeColoredFrames("#label \"#p\"", "#label \"#p\""));
  desktop.OpenMenu('f');
  desktop.Keys({"Down", "Down", "Return"});
  ASSERT_TRUE(desktop.AwaitDialog("Print"));
  desktop.Screenshot("print-to-file");
  desktop.Keys({"Return"});
  ASSERT_TRUE(
      desktop.Await([&] { return desktop.ReadFile("home/Lirra.pdf").find("%%EOF") != std::string::npos; }));
  EXPECT_THAT(desktop.Run({"pdfinfo", desktop.PathOf("home/Lirra.pdf")}),
              testing::ContainsRegex("Title: +Lirra\n.*Pages: +2\n"));
  EXPECT_TRUE(desktop.AwaitPixel(2, 2, kInkRed));
}

}  // namespace
}  // namespace lirra
