// The FileReference and FileReferenceList classes.

#include <algorithm>
#include <utility>

#include "builtins/native_dispatch.h"
#include "builtins/time/date.h"
#include "foundation/text/text_encoding.h"
#include "net/security/security.h"
#include "net/security/security_context.h"
#include "net/transfers/file_reference.h"
#include "net/transfers/file_reference_queue.h"
#include "platform/platform_file.h"
#include "player/player.h"
#include "player/settings/platform_settings.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class FileMethod {
  Browse = 0,
  Upload = 1,
  Download = 2,
  Cancel = 3,
  Construct = 200,
  Name = 300,
  Type = 301,
  Size = 303,
  ModificationDate = 304,
  CreationDate = 305,
  Creator = 307,
  IgnoreWrite = 1000,
};

std::string AsUtf8(const NativeCall& call, ScriptValue value) {
  const std::string text = call.player.ValueToText(value);
  return call.Version() < Text::kFirstUtf8Version ? Text::CodePageToUtf8(text) : text;
}

// Nothing for a list with a flaw. A "macType" means nothing here, but all of the types have one or none has.
std::optional<std::vector<FileFilter>> ReadTypeList(const NativeCall& call) {
  std::vector<FileFilter> filters;
  if (!call.Has(0)) return filters;
  const ScriptObject* list = call.Arg(0).ObjectOrNull();
  const int32_t length = list ? list->GetLength() : 0;
  int32_t macTypes = 0;
  for (int32_t i = 0; i < length; ++i) {
    const ScriptObject* type = list->GetIndexed(i).ObjectOrNull();
    if (!type || !call.player.ContinueNativeLoop()) return std::nullopt;
    const auto member = [&](std::string_view name) {
      const auto value = type->GetOwn(name);
      return value ? std::optional(AsUtf8(call, *value)) : std::nullopt;
    };
    FileFilter filter{member("description").value_or(""), member("extension").value_or("")};
    const auto macType = member("macType");
    if (filter.description.empty() || filter.patterns.empty() || macType == "") return std::nullopt;
    macTypes += macType.has_value();
    filters.push_back(std::move(filter));
  }
  if (filters.empty() || (macTypes != 0 && macTypes != length)) return std::nullopt;
  return filters;
}

bool BrowseFor(NativeCall& call, ScriptObject& subject, bool isList) {
  if (call.player.settings.config.fileUploadDisable) return false;
  auto filters = ReadTypeList(call);
  if (!filters) return false;
  if (isList) subject.Set("fileList", call.player.NewArrayOf({}));

  FileReferenceQueue& queue = FileReferenceQueue::Of(call.player);
  SecurityContext* owner = subject.EffectiveDomain();
  if (!owner || queue.IsShowingDialog()) return false;
  queue.Browse(subject, *owner, std::move(*filters), isList);
  return true;
}

bool IsWebLocation(const Url& url) { return url.kind == UrlKind::Http && url.HasLocation(); }

bool MayTransfer(const Url& url, const SecurityContext& caller, ScriptObject& subject) {
  if (Security::CheckLoadUrl(url.text, caller)) return true;
  FileEvent::SendSecurityError(subject);
  return false;
}

bool StartUpload(NativeCall& call, ScriptObject& subject, const FileReference& file) {
  const SecurityContext* caller = call.player.currentContext;
  SecurityContext* owner = subject.EffectiveDomain();
  if (call.player.settings.config.fileUploadDisable || !call.Has(0) || !caller || !owner) return false;
  // First, since the conversion may run a script that gives up the chosen file.
  const std::string text = call.Text(0);
  if (!file.uploadable) return false;

  Url url(text, caller->url);
  if (text.empty() || !IsWebLocation(url)) {
    FileEvent::Send(subject, "onIOError");
    return false;
  }
  if (!MayTransfer(url, *caller, subject)) return false;
  FileReferenceQueue::Of(call.player).Upload(subject, *owner, file, std::move(url));
  return true;
}

bool IsPlainFileName(std::string_view name) {
  return name.find_first_of("\"|/\\:*?<>%") == name.npos &&
         std::none_of(name.begin(), name.end(), [](unsigned char c) { return c < ' '; });
}

bool StartDownload(NativeCall& call, ScriptObject& subject, FileReference& file) {
  const SecurityContext* caller = call.player.currentContext;
  SecurityContext* owner = subject.EffectiveDomain();
  if (call.player.settings.config.fileDownloadDisable || !call.Has(0) || !caller || !owner) return false;
  const std::string text = call.Text(0);
  std::string name = call.Has(1) ? AsUtf8(call, call.Arg(1)) : "";
  if (text.empty() || !IsPlainFileName(name)) return false;

  Url url(text, owner->url);
  if (!MayTransfer(url, *caller, subject)) return false;
  FileReferenceQueue& queue = FileReferenceQueue::Of(call.player);
  if (queue.IsShowingDialog()) return false;
  file.path.clear();
  file.uploadable = false;
  if (name.empty()) name = Path::FileNameOf(text);
  if (!IsWebLocation(url) || name.empty()) return false;
  queue.Download(subject, *owner, std::move(url), std::move(name));
  return true;
}

void ReturnFileText(NativeCall& call, std::optional<std::string_view> text) {
  if (text) call.Return(std::string_view(Text::Utf8ToContentBytes(*text, call.Version())));
}

void ReturnFileTime(NativeCall& call, std::optional<double> time) {
  if (time.value_or(0) == 0) return;
  ScriptObject* date = call.player.NewObjectOfClass("Date");
  date->NewPeer<Date>(*time);
  call.Return(date);
}

void ReadFileProperty(NativeCall& call, const FileReference& file) {
  if (file.path.empty()) return;
  switch (call.Method<FileMethod>()) {
    case FileMethod::Name: return ReturnFileText(call, file.Name());
    case FileMethod::Type: return ReturnFileText(call, file.Type());
    case FileMethod::Size: return call.Return(PlatformFile::SizeOf(file.path).value_or(0));
    case FileMethod::ModificationDate: return ReturnFileTime(call, PlatformFile::ModifiedTimeMs(file.path));
    case FileMethod::CreationDate: return ReturnFileTime(call, PlatformFile::CreationTimeMs(file.path));
    default: return;
  }
}

}  // namespace

FileReference& FileReference::AttachTo(ScriptObject& object) {
  constexpr std::pair<std::string_view, FileMethod> kProperties[] = {
      {"name", FileMethod::Name},
      {"type", FileMethod::Type},
      {"size", FileMethod::Size},
      {"modificationDate", FileMethod::ModificationDate},
      {"creationDate", FileMethod::CreationDate},
      {"creator", FileMethod::Creator},
  };
  for (const auto& [name, getter] : kProperties) {
    object.DefineNativeAccessor(name, NativeFileReference, static_cast<int>(getter),
                                static_cast<int>(FileMethod::IgnoreWrite));
  }
  return object.NewPeer<FileReference>();
}

void NativeFileReference(NativeCall& call) {
  const PlayerConfig& config = call.player.settings.config;
  if (config.localFileReadDisable || (config.fileUploadDisable && config.fileDownloadDisable)) {
    return call.Return(false);
  }
  if (call.Method<FileMethod>() == FileMethod::Construct) {
    if (ScriptObject* object = call.Arg(0).ObjectOrNull()) FileReference::AttachTo(*object);
    return;
  }
  auto* file = call.ThisPeer<FileReference>();
  if (!file) return;
  ScriptObject& subject = *call.This();
  switch (call.Method<FileMethod>()) {
    case FileMethod::Browse: return call.Return(BrowseFor(call, subject, false));
    case FileMethod::Upload: return call.Return(StartUpload(call, subject, *file));
    case FileMethod::Download: return call.Return(StartDownload(call, subject, *file));
    case FileMethod::Cancel: return FileReferenceQueue::Of(call.player).Cancel(subject);
    default: return ReadFileProperty(call, *file);
  }
}

void NativeFileReferenceList(NativeCall& call) {
  ScriptObject* list = call.This();
  if (!list || call.Method<FileMethod>() != FileMethod::Browse) return;
  call.Return(!call.player.settings.config.localFileReadDisable && BrowseFor(call, *list, true));
}

}  // namespace lirra
