#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "builtins/native_dispatch.h"
#include "foundation/numbers/int_conversion.h"
#include "player/player.h"
#include "player/printing/print_job.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

// The setters, which lie between the getters, do nothing.
enum class PrintJobMethod {
  Construct,
  GetPaperHeight = 1,
  GetPaperWidth = 3,
  GetPageHeight = 5,
  GetPageWidth = 7,
  GetOrientation = 9,
  Start = 100,
  AddPage,
  Send,
};

void ConstructPrintJob(NativeCall& call, ScriptObject& object) {
  object.AddNativeAccessors({"paperHeight", "paperWidth", "pageHeight", "pageWidth", "orientation"},
                            NativePrintJob, static_cast<int>(PrintJobMethod::GetPaperHeight));
  if (!call.player.printJob) {
    object.SetKind(NativeKind::PrintJob);
    call.player.printJob.reset(new PrintJob(object));
  }
  call.ReportConstructed(object);
}

int32_t LengthInPoints(const PrintJob& job, Point PageMetrics::*size, int32_t Point::*axis) {
  const std::optional<PageMetrics> metrics = job.Metrics();
  return metrics
             ? TruncateToInt32(
                   (*metrics).*size.*axis * PageMetrics::kPointsPerInch / metrics->dotsPerInch.*axis + 0.5)
             : 0;
}

Timeline* ClipToPrint(NativeCall& call) {
  const ScriptValue target = call.Arg(0);
  if (target.IsClipRef()) return call.Clip(0);
  const std::string path = target.IsNumber()   ? "_level" + std::to_string(call.Int(0))
                           : target.IsString() ? call.Text(0)
                                               : "";
  return call.player.FindTargetChecked(call.clip, path);
}

std::optional<Rect> AreaToPrint(Player& player, const ScriptObject* area) {
  const auto side = [&](std::string_view name) -> std::optional<double> {
    const ScriptValue value =
        area ? area->GetOwn(name).value_or(ScriptValue::Undefined()) : ScriptValue::Undefined();
    return value.IsNumber() ? std::optional(value.ToNumber(player)) : std::nullopt;
  };
  const auto left = side("xMin"), right = side("xMax"), top = side("yMin"), bottom = side("yMax");
  if (!left || !right || !top || !bottom || !(*left <= *right && *top <= *bottom)) return std::nullopt;
  const auto twips = [](double pixels) { return TruncateToInt32(pixels) * kTwipsPerPixel; };
  return Rect{twips(*left), twips(*right), twips(*top), twips(*bottom)};
}

bool AddPrintJobPage(NativeCall& call, PrintJob& job) {
  PrintJob::Page page;
  page.area = AreaToPrint(call.player, call.Arg(1).ObjectOrNull());
  if (ScriptObject* options = call.Arg(2).ObjectOrNull())
    page.asBitmap = call.player.ValueToBoolean(options->Get("printAsBitmap"));
  if (call.Arg(3).IsNumber() && call.Number(3) >= 0) page.frame = std::max(call.Int(3), 1) - 1;
  Timeline* clip = ClipToPrint(call);
  return clip && job.AddPage(*clip, page);
}

// Any failure ends the whole job.
void ReturnOrFinish(NativeCall& call, const PrintJob& job, bool succeeded) {
  if (!succeeded && call.player.printJob.get() == &job) call.player.FinishPrintJob();
  call.Return(succeeded);
}

}  // namespace

void NativePrintJob(NativeCall& call) {
  using enum PrintJobMethod;
  ScriptObject* object = call.This();
  if (object && call.Method<PrintJobMethod>() == Construct) return ConstructPrintJob(call, *object);
  // A getter among the arguments may finish the job.
  const std::shared_ptr<PrintJob> job = call.player.printJob;
  if (!job || !job->BelongsTo(object)) return;
  switch (call.Method<PrintJobMethod>()) {
    case GetPaperHeight: return call.Return(LengthInPoints(*job, &PageMetrics::paper, &Point::y));
    case GetPaperWidth: return call.Return(LengthInPoints(*job, &PageMetrics::paper, &Point::x));
    case GetPageHeight: return call.Return(LengthInPoints(*job, &PageMetrics::printable, &Point::y));
    case GetPageWidth: return call.Return(LengthInPoints(*job, &PageMetrics::printable, &Point::x));
    case GetOrientation:
      if (const auto metrics = job->Metrics()) call.Return(metrics->IsPortrait() ? "portrait" : "landscape");
      return;
    case Start: return job->Metrics() ? void() : ReturnOrFinish(call, *job, job->Start(call.player));
    case AddPage: return ReturnOrFinish(call, *job, AddPrintJobPage(call, *job));
    case Send: return call.player.FinishPrintJob();
    default: return;
  }
}

}  // namespace lirra
