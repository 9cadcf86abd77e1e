// The one core object of a running player. Every other part reaches shared state through it, and its
// virtual operations are the whole interface to the host: the core never calls a window system itself.
//
// This header is a table of contents. Each section is defined in the folder that owns its concern, and its
// state is a small member declared in a header of its own. The object is a root of its own collector, so
// a collected pointer may be kept in any member held by value; what lies behind a pointer needs its own root.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/gc/rooted.h"
#include "foundation/geometry/point.h"
#include "foundation/geometry/rect.h"
#include "foundation/text/str_buf.h"
#include "foundation/values/atom_table.h"
#include "foundation/values/script_stack.h"
#include "foundation/values/script_value.h"
#include "net/url/url.h"
#include "player/actions/run_frame_stack.h"
#include "player/atoms/fixed_names.h"
#include "player/frame/frame_state.h"
#include "player/frame/script_limits.h"
#include "player/frame/worker_questions.h"
#include "player/host_types.h"
#include "player/input/input_state.h"
#include "player/loading/load_queue.h"
#include "player/player_heap.h"
#include "player/targets/clip_property.h"
#include "player/targets/target_path.h"
#include "player/targets/variable_bindings.h"
#include "player/view/view_state.h"
#include "player/warnings.h"
#include "script/domains/class_link_hints.h"
#include "script/interpreter/call_request.h"
#include "script/interpreter/script_run_state.h"
#include "script/lookup/member_guesses.h"
#include "script/lookup/member_lookup.h"
#include "script/lookup/variable_cache.h"
#include "script/objects/literal_layouts.h"
#include "sound/sound_transform.h"
#include "text/focus_text_state.h"

namespace lirra {

class AtomMap;
class CameraList;
class DebugWorker;
class DebuggerClient;
class DibBitmap;
class Display;
class DisplayObject;
class Gc;
class FileReferenceQueue;
class FunctionCode;
class FunctionObject;
class GradientRampCache;
class HostBridge;
class IntervalManager;
class LoadStream;
class LocalConnection;
class LocalhostConnections;
class MicrophoneList;
class Movie;
class NetConnectionList;
class PlatformSettings;
class PrintJob;
class ProductDownload;
class PolicyManager;
class ScriptObject;
class ScriptString;
class SecurityContext;
class SecurityManager;
class SettingsManager;
class SharedObjectList;
class TextField;
class Timeline;
enum class DebugNotice;
enum class MenuKind;
struct ContextMenuTable;
struct CustomMenuItem;
struct Matrix;
struct MenuState;
struct NativeCall;
struct PrintOptions;
struct RequestOrigin;

// Which method turns an object into a primitive. Left to the object it is valueOf, except for dates.
enum class PrimitiveHint { ByObject, ValueOf, ToString };

// What movies read as "$version" and as the capabilities' "version".
inline constexpr std::string_view kPlayerVersion = "WIN 8,0,22,0";
// The system that goes with that version; movies compare the two.
inline constexpr std::string_view kOperatingSystemName = "Windows";
inline constexpr std::string_view kQuitCommand = "PXCommand:quit";

class Player {
  PlayerHeap heap_;  // First, so that it outlasts every other member.

 public:
  explicit Player(PlatformSettings& settings);
  virtual ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // ---- The core (player/) ------------------------------------------------------------------------------

  PlatformSettings& settings;
  Gc& gc;
  // Where variables were last found, and the clock of the objects' stamps; made before any object.
  VariableCache variableCache;
  std::unique_ptr<Display> display;
  Movie* rootMovie = nullptr;  // Level 0; the other levels follow it through Movie::nextMovie.
  int64_t constructionTime = 0;
  bool resetting = false;     // While ResetAll runs.
  bool shuttingDown = false;  // From the start of the host's destructor on.

  // The version of the running script, else the root movie's.
  int CurrentContentVersion() const;
  bool IsContentVersion8OrLater() const;
  // A version for the Matrix operations that choose their form by one.
  int MatrixVersion() const { return IsContentVersion8OrLater() ? 8 : 7; }

  // ---- Host: window and timer --------------------------------------------------------------------------

  virtual bool HasFocus() { return false; }
  // Both in pixels; empty without a window.
  virtual Rect GetClientRect() { return Rect::Empty(); }
  virtual Rect GetVisibleRect() { return Rect::Empty(); }
  virtual void ResizeWindow(int /*width*/, int /*height*/) {}
  // Asks for a later RepaintRect of the area.
  virtual void InvalidateWindow(const Rect& /*area*/) {}
  // Shows an area of the back buffer that has just been drawn.
  virtual void BlitToWindow(const DibBitmap& /*bitmap*/, const Rect& /*area*/) {}
  // Stands in for the back buffer while there is none.
  virtual void FillBackground(const Rect& /*area*/, uint32_t /*color*/) {}
  virtual bool CanRender() { return true; }
  virtual bool RenderDone() { return true; }
  virtual bool SetCursorKind(CursorKind /*kind*/) { return false; }
  // Stores where the pointer is as the last mouse point, before any mouse event has come.
  virtual void UpdateCursorPoint() {}
  // By virtual-key code; both are false while the window lacks the keyboard.
  virtual bool GetKeyStateIfFocused(int /*virtualKey*/) { return false; }
  virtual bool GetKeyToggleIfFocused(int /*virtualKey*/) { return false; }
  virtual int DoubleClickMs() { return 500; }
  // A press was taken or let go: the host may capture or release the mouse.
  virtual void PanStarted() {}
  virtual void PanEnded() {}
  // Starts calling DoFrame every `periodMs` on the window thread.
  virtual bool HostStartFrameTimer(int /*periodMs*/, int /*caretIntervalMs*/) { return false; }
  virtual void HostStopFrameTimer() {}

  // ---- Host: commands, browser, log and system ---------------------------------------------------------

  // `command` begins with "PXCommand:". Returns whether the host knows it.
  virtual bool HandleHostCommand(std::string_view /*command*/, std::string_view /*argument*/) {
    return false;
  }
  virtual bool OpenUrlInBrowser(std::string_view /*url*/, std::string_view /*target*/,
                                std::string_view /*query*/) {
    return false;
  }
  virtual bool IsReservedMenuCaption(std::u16string_view /*caption*/) { return false; }
  // One line each, without its line end. By default both go to the trace log.
  virtual void WriteTrace(std::string_view line);
  virtual void WriteWarning(std::string_view line);
  // Hears of every warning, whether or not the configuration has it written.
  virtual void NoteWarning(Warning /*warning*/, std::span<const FormatArgument> /*arguments*/) {}
  virtual SystemFacts GetSystemFacts(int version);
  // URL-encoded variables for the root movie.
  virtual std::optional<std::string> GetStartupVariables() { return std::nullopt; }
  virtual void ReleaseStartupVariables() {}
  virtual bool StartupVariablesUseCodepage() { return false; }
  virtual bool VariablesUseCodepage() { return false; }
  virtual void ResetBaseString() { baseText.reset(); }
  // The URL of the page that embeds the player, if there is one.
  virtual std::optional<std::string> HostSecurityQuery(bool /*alternative*/) { return std::nullopt; }
  // What the player lives in: the window it draws into and the taker of its commands. It is asked for
  // whenever a movie reaches out through ExternalInterface, so a host that embeds the player learns of it.
  virtual Player& GetHostWindow() { return *this; }

  // ---- Host: clipboard and input method ----------------------------------------------------------------

  // All text here is UTF-8. Movies reach the clipboard through RichClipboard, which knows their encodings.
  virtual std::optional<std::string> ReadClipboard() { return std::nullopt; }
  virtual void WriteClipboard(std::string_view /*text*/) {}
  virtual bool ClipboardHasText() { return ReadClipboard().has_value(); }

  // Where the text being composed is to appear: the top of the caret and the height of its line, in window
  // pixels.
  virtual void ImeSetCompositionWindow(Point /*caret*/, int /*lineHeight*/) {}
  virtual bool ImeGetEnabled() { return false; }
  virtual bool ImeSetEnabled(bool /*enabled*/) { return false; }
  virtual std::optional<std::string> ImeGetConversionMode() { return std::nullopt; }
  virtual bool ImeSetConversionMode(std::string_view /*mode*/) { return false; }
  virtual bool ImeSetCompositionString(std::string_view /*text*/) { return false; }
  virtual bool ImeDoConversion() { return false; }

  // ---- Host: dialogs, always called on the window thread -----------------------------------------------

  // True to abort the script.
  virtual bool ShowSlowScriptBox() { return false; }
  // When it is accepted, the request has a document.
  virtual bool ShowPrintDialog(PrintRequest& /*request*/) { return false; }
  virtual SecurityAnswer ShowSecurityDialog(const SecurityQuestion& /*question*/) {
    return SecurityAnswer::Dismissed;
  }
  // UTF-8 paths; none when cancelled.
  virtual std::vector<std::string> BrowseForFiles(const FileChoice& /*choice*/) { return {}; }
  // The same while the movie plays on. `done` is called once, on the window thread and perhaps at once,
  // unless the player ends first.
  virtual void StartBrowseForFiles(const FileChoice& choice, const FilesChosen& done) {
    done(BrowseForFiles(choice));
  }
  virtual std::optional<std::string> BrowseForFolder() { return std::nullopt; }
  virtual std::optional<std::string> AskDebuggerAddress() { return std::nullopt; }
  virtual void ShowDebuggerConnectFailed() {}

  // ---- Frame cycle (player/frame) ----------------------------------------------------------------------

  FrameState frame;
  ScriptLimits limits;
  WorkerQuestions workerQuestions;

  // The heartbeat: services media and connections, and runs a frame when one is due.
  void DoFrame(bool onlyWhenDue = true);
  // While this is false, DoFrame has nothing to do until the next frame is due or an event has come.
  bool HasWorkBetweenFrames() const;
  bool StartFrameTimer();
  void StartPlayback();
  void SetQuitPending(bool pending = true) { frame.quitPending = pending; }
  bool QuitIfPending();
  // Asks the user about a script that has outrun its time; "yes" sets abortScripts.
  void CheckScriptTime();
  // The administrator's limit holds over the movie's and the debugger's.
  int ScriptTimeLimitMs() const;
  void RestartScriptTime() { limits.timedSince = ScriptClockMs(); }
  // Real time, since a virtual clock stands still while a script runs.
  virtual int64_t ScriptClockMs();
  // These three show the host's dialog from either thread.
  bool AskAbortSlowScript();
  bool RequestPrintDialog(PrintRequest& request);
  SecurityAnswer RequestSecurityDialog(const SecurityQuestion& question);
  // Returns when `call` has run there.
  void CallOnWindowThread(const std::function<void()>& call);

  // ---- View (player/view) ------------------------------------------------------------------------------

  ViewState view;

  void UpdateViewTransform(ViewRefresh refresh = ViewRefresh::Invalidate);
  void CheckStageResize();
  void SetQuality(QualityLevel quality);
  void SetQualityByName(std::string_view name);
  void ViewShowAll();
  void ViewActualSize();
  // In twips.
  void ZoomToSize(int width, int height, Point center);
  // `factor` is 16.16; without a window point the center stays.
  void ZoomAtPoint(int32_t factor, std::optional<Point> windowPoint = std::nullopt);
  void SetShowRedrawRegions(bool show);

  // ---- Warnings and small services (player/services) ---------------------------------------------------

  int64_t warningCount = 0;
  std::string capabilitiesQuery;
  std::unique_ptr<LocalhostConnections> localhostConnections;

  template <typename... Args>
  void Warn(WarningLevel level, Warning warning, const Args&... args) {
    WarnWith(level, warning, {FormatArgument(args)...});
  }
  void WarnWith(WarningLevel level, Warning warning, std::initializer_list<FormatArgument> args);
  // The answer to a damaged tag header, wherever it is met: a warning, and the player quits.
  void ReportCorruptData();
  void BuildCapabilitiesQuery();
  // The caption under which a movie may show a custom menu item, if any.
  std::optional<std::string> CheckMenuCaption(ScriptString& caption, std::span<const std::string> taken,
                                              bool strip);
  static bool IsBuiltinMenuCaption(std::u16string_view caption);
  static std::u16string StripAccelerator(std::u16string_view caption);
  SecurityContext* QueryHostSecurity(bool alternative);

  // ---- Clip geometry (player/display) ------------------------------------------------------------------

  // Duplicates a clip into its parent.
  DisplayObject* PlaceAtDepth(Timeline* source, ScriptValue name, int depth, ScriptObject* initObject);
  // With `device` the global space is window pixels rather than stage twips.
  Point LocalToGlobal(const DisplayObject& object, Point point, bool device = false) const;
  Point GlobalToLocal(const DisplayObject& object, Point point, bool device = false) const;
  Rect ClipStageBounds(DisplayObject& object, bool device = false) const;
  // Nothing for a property that is not a matter of geometry.
  std::optional<ScriptValue> GetGeometryProperty(DisplayObject& object, ClipProperty property);
  // Both follow a change of a clip's name.
  void ForgetClipPaths(DisplayObject& subtree);
  void RebindTextVariables(DisplayObject& subtree);

  // ---- Atoms (player/atoms) ----------------------------------------------------------------------------

  AtomTable atoms{gc};
  const FixedNames names{gc, atoms};

  // All under the text rules of the content version in force.
  ScriptValue InternWide(std::u16string_view text);
  ScriptValue InternStringObject(ScriptString* string);
  // `version` chooses how the bytes are decoded; InternInScope takes the scope movie's.
  ScriptValue InternCString(std::string_view text, int version);
  ScriptValue InternInScope(std::string_view text);
  ScriptValue IntToAtom(int32_t n) {
    const ScriptValue cached = atoms.CachedIntAtom(n);
    return cached.IsUndefined() ? atoms.IntToAtom(n, CurrentContentVersion()) : cached;
  }
  ScriptValue DoubleToAtom(double x);
  ScriptValue NumberToValue(double x) { return ScriptValue::FromNumber(gc, x); }

  ScriptStack valueStack{gc};

  void PushValue(ScriptValue value) { valueStack.Push(value); }
  void PushNumber(double x) { valueStack.Push(NumberToValue(x)); }

  // ---- Script domains and objects (script/objects) -----------------------------------------------------

  // The context of the movie whose code runs, null outside every movie, and that of the movie that called
  // into it. New objects belong to this pair. SecurityScope changes it.
  SecurityContext* currentContext = nullptr;
  SecurityContext* callerContext = nullptr;
  bool quiet = false;       // While the globals are installed: no notices, and no warnings about names.
  int libraryRunDepth = 0;  // Above 0 while the script of the built-in classes runs.
  // The getter and the setter behind every function's "arguments".
  std::array<RootedObject<>, 2> argumentsAccessors;

  void SetCurrentDomain(SecurityContext* context) { currentContext = context; }
  void SetCurrentDomainRecord(SecurityContext* context) { callerContext = context; }

  // Where the classes that new objects are linked to were last found.
  ClassLinkHints classLinkHints;
  // How the members of object literals were last laid out.
  LiteralLayouts literalLayouts{gc};
  // Where members read by name were last found.
  MemberGuesses memberGuesses;
  // None of these gives null. A new object has no prototype; `capacity` is a hint.
  ScriptObject* NewObject(uint32_t capacity = 0);
  // With the prototype and "constructor" of Object, as a literal makes it.
  ScriptObject* NewPlainObject(uint32_t capacity = 0);
  ScriptObject* NewArrayObject(uint32_t capacity = 0);
  ScriptObject* NewArrayOf(CallArguments elements);
  // An object with the prototype of a global class, whose constructor is not run.
  ScriptObject* NewObjectOfClass(std::string_view className);
  // With its "prototype" object, and both with the prototypes of their classes.
  FunctionObject* NewFunctionObject(const FunctionCode& code);
  // A bare one, without the prototype of Function.
  ScriptObject* NewNativeFunction(void (*dispatcher)(NativeCall&), int methodIndex);
  // The script object of a timeline, made on first use.
  ScriptObject& EnsureScriptObject(Timeline& timeline);

  // Gives the object the prototype and "constructor" of a global class of its own domain.
  void AttachClassPrototype(ScriptObject& object, ScriptValue classAtom, bool needsVersion6 = false);
  void AttachClassByName(ScriptObject& object, std::string_view className, bool needsVersion6 = false);
  // Makes a new object the "prototype" of a function.
  void AddPrototypeObject(ScriptObject& function);
  // Ties a library symbol to a class of the current domain; null unties it.
  bool RegisterClass(std::string_view symbolName, ScriptObject* constructor);
  // Binds the class of a clip that has just been placed, and runs its constructor.
  void InitClipClasses(Timeline& clip);
  // Copies the members of the object that the clip was made with onto it.
  void ApplyInitObject(Timeline& clip);

  // The current domain's, which is installed on first use; null outside every movie.
  ScriptObject* GetGlobalObject(bool build = true);
  void InstallGlobals();
  // Runs the actions of the first frame of one of the player's own movies.
  void RunBuiltinLibraryFrame(Movie& movie);
  void DeleteAllMovies();

  ScriptValue MakeArgumentsObject(const RunFrame& runFrame);
  // Calls the object's "broadcastMessage"; true when that answers true. With `checkPanel`, only the player's
  // own movies may broadcast while the settings panel shows.
  bool Broadcast(ScriptObject& broadcaster, ScriptValue eventAtom, CallArguments arguments = {},
                 bool checkPanel = false);
  bool BroadcastByName(ScriptObject& broadcaster, std::string_view event, CallArguments arguments = {},
                       bool checkPanel = false);
  // Reads a ContextMenu object: its choice among the player's items, except for a text menu, and its own.
  std::vector<CustomMenuItem> ContextMenuObject(ScriptObject& owner, ScriptObject& menu,
                                                ContextMenuTable& table, bool textMenu, MenuKind kind,
                                                bool stripCaptions);
  void DispatchSoundComplete();
  // To be asked in every turn of a native loop whose length a script chose: it subjects the loop to the
  // scripts' time limit, and is false once they have been aborted or memory is exhausted.
  bool ContinueNativeLoop();

  // ---- Conversions (script/objects) --------------------------------------------------------------------

  // All of these follow the rules of the running content, and may call a script's valueOf or toString.

  // A primitive is boxed. Null for undefined, null and a clip that is gone.
  ScriptObject* ValueToObject(ScriptValue value);
  // Objects and clip references stay as they are; undefined when there is no box.
  ScriptValue BoxPrimitive(ScriptValue value);
  // 8-bit text in the running movie's encoding.
  std::string ValueToText(ScriptValue value);
  // Never null.
  ScriptString* ValueToScriptString(ScriptValue value);
  ScriptValue ValueToStringAtom(ScriptValue value);
  ScriptValue AsNameAtom(ScriptValue value) {
    if (value.Tag() == ValueTag::Atom) return value;
    return value.Tag() == ValueTag::Int ? IntToAtom(value.AsInt()) : ValueToStringAtom(value);
  }
  // Still an object when the object's method answers with one.
  ScriptValue ToPrimitive(ScriptValue value, PrimitiveHint hint = PrimitiveHint::ByObject);
  // `strict` turns off the leniency of old content.
  double ValueToNumber(ScriptValue value, bool strict = false);
  bool ValueToBoolean(ScriptValue value);
  ScriptValue TypeOfAtom(ScriptValue value) const;
  // Null in place of a clip that is gone and of an object that the running code may not touch.
  ScriptValue CheckedArgument(ScriptValue value);

  // Nothing when either side is NaN.
  std::optional<bool> LessThan(ScriptValue a, ScriptValue b);
  bool LooseEquals(ScriptValue a, ScriptValue b);
  bool InstanceOf(ScriptValue value, ScriptValue classValue);

  // These read an object's own members, and are false at the first that is missing; the fields before it
  // have then been set. Only the matrix's translation is converted to twips.
  bool ValueToRect(ScriptValue value, Rect& rect);
  bool ValueToPoint(ScriptValue value, Point& point);
  bool ValueToMatrix(ScriptValue value, Matrix& matrix);
  // System.useCodepage.
  bool UseCodepage();

  // ---- Members and variables (script/objects) ----------------------------------------------------------

  // Names are atoms. The first has the rules of content before version 7, which native code also uses.
  MemberLookup GetMember(ScriptObject& object, ScriptValue name, Resolve resolve = Resolve::No);
  MemberLookup GetMemberCaseSensitive(ScriptObject& object, ScriptValue name, Resolve resolve = Resolve::No);
  MemberLookup GetMemberForRules(ScriptObject& object, ScriptValue name, bool caseSensitive,
                                 Resolve resolve = Resolve::No) {
    return caseSensitive ? GetMemberCaseSensitive(object, name, resolve) : GetMember(object, name, resolve);
  }
  MemberLookup GetMemberByName(ScriptObject& object, std::string_view name);

  // Without a clip, the root movie is meant. A name may hold a path.
  VariableLookup GetVariable(Timeline* clip, ScriptValue name, Resolve resolve = Resolve::No);
  std::optional<std::string> GetVariableText(Timeline* clip, ScriptValue name);
  std::optional<std::string> GetVariableTextByName(Timeline* clip, std::string_view name);
  bool DeleteVariable(Timeline* clip, ScriptValue name);
  // 0 when it cannot be read.
  double GetClipPropertyNumber(Timeline* clip, ClipProperty property);

  ScriptObject* LookupPath(ScriptObject* start, std::string_view path, PathOptions options = {});
  Timeline* FindTarget(Timeline* clip, std::string_view path);
  // Null too for a clip that the running code may not touch; see Sandbox::CanAccessObject.
  Timeline* FindTargetChecked(Timeline* clip, std::string_view path, bool allowArrival = false);
  // What "_root" is to a clip; null for one that is not on the stage.
  Timeline* RootOf(const Timeline& clip) const;
  // Null too for the player's own levels, unless its own code is running.
  Timeline* FindLevelChecked(int number) const;
  TargetVariable SplitTargetVariable(std::string_view text, Timeline* clip);
  // As in "_level0/a/b:x"; the second gives an atom.
  std::string AbsoluteVariablePath(Timeline* clip, std::string_view text);
  ScriptValue VariablePath(Timeline* clip, ScriptValue name);
  std::optional<FrameTarget> ResolveFrameTarget(std::string_view text, Timeline* clip);
  // Prints if the URL asks for that, and tells whether it does. The target is looked for with the rights of
  // the code that made the request, which has usually ended by now.
  bool ResolvePrintTarget(std::string_view url, std::string_view target,
                          SecurityContext* requester = nullptr);

  // ---- Calls (script/interpreter) ----------------------------------------------------------------------

  // Calls a script or native function, runs it to its end and returns its value; undefined when there was
  // nothing to call. Any script may run meanwhile. A method that is missing is warned about.
  ScriptValue Invoke(ScriptObject& object, ScriptValue methodAtom, CallArguments arguments = {});
  ScriptValue Invoke(ScriptObject& object, std::string_view method, CallArguments arguments = {});
  // The same for an optional handler, without the warning.
  ScriptValue InvokeHandler(ScriptObject& object, std::string_view method, CallArguments arguments = {});
  ScriptValue InvokeFunction(ScriptObject& function, ScriptObject* thisObject, CallArguments arguments = {});
  // The `new` operator.
  ScriptValue Construct(ScriptObject& constructor, CallArguments arguments = {});
  // The general form.
  ScriptValue Invoke(const CallRequest& request, CallArguments arguments = {});
  // The same for arguments that are on the value stack already, the first on top.
  ScriptValue CallFunctionAndRun(const CallRequest& request, int argumentCount);

  // Starts a call whose arguments are on the value stack. True when a script function's frame was pushed,
  // which is left to the interpreter; otherwise the result has replaced the arguments.
  bool CallMethod(const CallRequest& request, int argumentCount);
  // Replays the calls that had to wait for the debug worker.
  void ServiceDeferredCalls();

  // ---- Actions (player/actions, script/interpreter) ----------------------------------------------------

  RunFrameStack runFrames;
  ScriptStack exceptionStack{gc};  // The values being thrown.
  ScriptRunState run;

  // Runs whatever is queued. While a script runs this does nothing, unless `nested` asks for the frame that
  // was just pushed to be run now.
  void RunActions(bool nested = false);
  // The same, always on the calling thread.
  void InterpretActions(bool nested);
  // The run itself, once InterpretActions has found that there is one.
  void RunFramesHere(bool nested);
  // Pushes a frame that runs the blocks appended to its own list, and is never interrupted by other lists.
  RunFrame& PushRunFrame() { return runFrames.Push(gc); }
  // Runs the frame that was just pushed; it is gone afterwards even when scripts may not run. False when
  // it has not ended, because the debugger has stopped it.
  bool RunPushedFrame();
  // Pops frames down to a depth. Objects without references are released when no frame is left.
  void PopRunFrames(int depth);
  // Lets scripts run again after an abort, for a newly opened movie.
  void ReopenScripts();
  // Stops all scripts with the stack-overflow warning, and tells the debugger which limit was met.
  void ReportStackOverflow(DebugNotice limit);
  // Whether the running code is timeline code from before version 5.
  bool LegacyRulesInForce() const { return runFrames.Top() && runFrames.Top()->legacy; }
  void Trace(std::string_view text);

  // Interns the names of clip events and clip properties; the constructor calls it.
  void InternEngineNames();
  ScriptValue ClipEventName(ClipEvent event) const { return run.eventNames[static_cast<size_t>(event)]; }
  // The event that has a method of this name, or None.
  ClipEvent FindClipEvent(ScriptValue nameAtom, bool caseSensitive) const;
  // True when any clip queued anything.
  bool SendToAllClips(ClipEvent event, bool runNow);

  // The debugger's hold on the next run.
  void MarkDebugRunPending() { run.debugRunPending = true; }
  // False when the worker is told to quit.
  bool WaitDebugWorker();
  void ReleaseDebugWait();
  std::string DebugClassName(ScriptObject& object);

  int actionNesting = 0;  // The depth of running action lists; 0 while no script runs.
  std::atomic<bool> abortScripts = false;
  Movie* scopeMovie = nullptr;  // The movie whose code runs; the root movie while none does.

  // ---- Levels and targets (player/targets) -------------------------------------------------------------

  Movie* FindLevel(int number) const;
  // The levels by number, beside their chain: a script may make thousands, and walking the chain for each
  // would make every new level cost as much as all before it. Made again on the next look once a script
  // has moved a level to another depth.
  mutable std::unordered_map<int, Movie*> levelsByNumber;
  mutable bool levelIndexValid = false;
  Movie* FindLibraryMovie(int number) const;
  // The same for the library movies, of which a script makes one with every sound that it loads.
  mutable std::unordered_map<int, Movie*> libraryByNumber;
  mutable bool libraryIndexValid = false;
  Movie* FindLibraryMovieByUrl(std::string_view url);
  // A movie that is there is emptied first, unless `keepLoaded`; emptying level 0 resets the player.
  Movie* GetOrCreateLevel(int number, bool keepLoaded = false, bool allowSettings = false);
  void UnloadLevel(int number);
  // Only a clip at one of the depths that scripts commonly use is removed.
  void RemoveScriptClip(Timeline* clip);
  void UnloadClip(Timeline* timeline, bool keepEmptyClip);
  void ResetAll();
  void StopStreamSounds();
  // Starts loading a library movie and returns its number. A sandbox violation names `reportedUrl`.
  int LoadIntoNewLevel(std::string_view url, SecurityContext* requester, std::string_view reportedUrl = {});
  // Runs the actions of a frame without going there. False when the frame has not arrived.
  bool RunFrameActions(Timeline* timeline, int frameNumber);

  // Where a path splits into target and variable; npos when it does not.
  size_t FindPathSeparator(std::string_view path) const;
  size_t SplitVariablePath(ScriptValue name) const;
  // Empty without a timeline.
  std::string GetTargetPath(Timeline* timeline, PathSyntax syntax, bool bypassCache = false);
  // The absolute form, "_level0/a/b:c", of a path that need not lead anywhere.
  std::string ResolveTarget(Timeline* clip, std::string_view path);
  // Null for a level's root.
  Timeline* ParentOf(const Timeline& clip) const;
  // Whether the clip's root, with "_lockroot" heeded, or that root's parent is content of version 8 or later.
  bool HasVersion8Root(const Timeline& clip) const;

  Movie* libraryChain = nullptr;  // Sound loads and import sources, newest first.
  int nextLibraryNumber = 0;

  // ---- Clip properties (player/targets) ----------------------------------------------------------------

  VariableBindings bindings;

  std::optional<ClipProperty> ClipPropertyIndex(ScriptValue nameAtom) const;
  std::string_view QualityName() const;
  // Nothing for a timeline that is not on the stage, and for a number that is no property.
  std::optional<ScriptValue> GetClipProperty(Timeline* timeline, ClipProperty property);
  void SetClipPropertyValue(Timeline* timeline, ClipProperty property, ScriptValue value);
  void SetClipPropertyNumber(Timeline* timeline, ClipProperty property, double value);
  void SetClipProperty(DisplayObject& object, ClipProperty property, double value);
  // The name may hold a path. Without a timeline the root movie's is meant.
  void SetVariable(Timeline* timeline, ScriptValue nameAtom, ScriptValue value);
  void SetVariableText(Timeline* timeline, std::string_view name, std::string_view text);
  // Writing "scroll" on the box of a variable scrolls the field that shows it. False in any other case.
  bool ScrollThroughVariable(const ScriptObject& box, ScriptValue nameAtom, ScriptValue line);
  // Bring the text fields of all changed variables, or of the one with this absolute path, up to date.
  void ReleaseNamedEntries();
  void RemoveNamedEntry(ScriptValue pathAtom);

  // ---- Consumers of loads (player/) --------------------------------------------------------------------

  // A movie whose data stays raw, and one whose data is collected as text.
  Movie* NewRawMovie();
  Movie* NewDetachedMovie();
  // A library movie, at the head of the library chain.
  Movie* NewLevelMovie(int number);
  // A movie that takes the place of the clip; null when the clip has left the stage.
  Movie* LoadIntoClip(Timeline* target);
  void StreamSizeKnown(LoadStream& stream, int64_t size);
  void StreamClosed(LoadStream& stream);
  void ReportHttpStatus(LoadStream& stream);

  // ---- Loading (player/loading) ------------------------------------------------------------------------

  // A load ends in a consumer: for text, for debug symbols, and for a video file.
  Movie* NewMovieForUrl(ScriptValue target);
  Movie* NewMovieForLoad(ScriptValue target);
  Movie* NewMovieForLoadTarget(ScriptValue target);
  // False when the stream is to give up.
  bool OpenStream(LoadStream& stream);
  void StreamDataArrived(LoadStream& stream, std::span<const uint8_t> bytes);
  void OnStreamComplete(LoadStream& stream);

  // False when the request is dropped. The queue is worked off once a frame.
  bool QueueLoadRequest(std::unique_ptr<LoadRequest> request);
  // Makes the request's target absolute; a level goes by its name. False when there is no such clip.
  bool ResolveLoadTarget(Timeline* from, LoadRequest& request);
  void ProcessLoadQueue(bool abandon = false);
  // Carries a request out at once, without judging its URL. Gives the stream, if one is still under way.
  LoadStream* DispatchUrlRequest(LoadRequest& request, const RequestOrigin* origin, bool holdTarget = true);
  // Empties the player, and forgets that the last movie was aborted or had to quit.
  void PrepareForRootMovie();
  // Replaces everything with the movie at a path or URL.
  void OpenMovieUrl(std::string_view text, bool inSystemCodePage = false,
                    const RequestOrigin* origin = nullptr);
  // Whether the administrator's ban on reading local files covers the URL.
  bool IsBlockedLocalUrl(std::string_view url);
  // Whether the movie may open a URL that runs script in a browser.
  bool CheckSandboxAccess(const SecurityContext* requester);
  // Broadcasts on a global object of every script domain, such as "Mouse". True when a listener answers true.
  bool SendSystemEvent(std::string_view objectName, std::string_view event, CallArguments arguments = {},
                       bool checkPanel = false);

  LoadQueue loadQueue;
  int importNesting = 0;  // The libraries that are being read for one another at this moment.
  ScriptAccess scriptAccess = ScriptAccess::NotSet;
  std::optional<std::string> baseText;  // A base for relative URLs that the host has configured.

  // ---- Security (net/) ---------------------------------------------------------------------------------

  std::unique_ptr<SecurityManager> security;
  std::unique_ptr<PolicyManager> policies;
  Url baseUrl;  // Of the movie that was opened in level 0.

  Url ResolveUrl(std::string_view text) const;
  // Resolves only when the host has configured a base.
  Url ResolveUrlIfBased(std::string_view text) const;
  // Null while no context is current.
  AtomMap* CurrentClassRegistry() const;

  // ---- Repaint (player/repaint) ------------------------------------------------------------------------

  std::unique_ptr<DibBitmap> backBuffer;  // Made by the first repaint.
  std::unique_ptr<GradientRampCache> gradientRamps;

  void DropBackBuffer();
  bool EnsureBackBuffer(bool drawDirty);
  // In window pixels; everything without an area.
  void RepaintRect(std::optional<Rect> area);
  void RepaintDirtyRects();
  // Hands the dirty rectangles to the host, which repaints them when it sees fit.
  void InvalidateDirtyRects();

  // ---- Mouse, keys and context menu (player/input) -----------------------------------------------------

  MouseState mouse;
  KeyboardState keyboard;
  MenuLink menuLink;
  std::vector<CustomMenuItem> customMenuItems;  // Those of the last context menu.

  // The host's entry points. Points are window pixels.
  void OnMouseMove(Point point, bool evenIfUnmoved = false);
  void OnMouseDown(Point point);
  void OnMouseUp(Point point);
  // True when a text field scrolled or a listener answered true.
  bool OnMouseWheel(int lines, Point point);
  // The pointer has left the window or, without `outside`, the window has lost its hold on the mouse.
  void PointerLeft(bool outside);
  void OnKeyDown(const KeyEvent& key);
  void OnKeyUp(const KeyEvent& key);
  // Offers a character, an edit command or a key that ActsOnKeyDown to the buttons, the focus and the text
  // field, and tells whether it was used. Without `exit`, Tab wraps around instead of leaving the movie.
  bool DispatchButtonKey(const KeyEvent& key, FocusExit* exit = nullptr);
  // Also replaces customMenuItems. `fromKeyboard` asks for the menu of the text focus, not that of the point.
  ContextMenuTable BuildContextMenu(Point point, bool fromKeyboard = false, bool stripCaptions = false);
  MenuState ComputeMenuState();

  // Returns whether the pointer was shown before.
  bool ShowMouse(bool show);
  CursorKind UpdateCursor();
  // The core of mouse handling: finds what lies under the point and runs the button transitions.
  void TrackPointer(Point point, bool buttonDown, bool repaint);
  // Lets every text field of the subtree show the hover and active styles of the link at the point.
  void UpdateLinkStyles(DisplayObject& subtree, Point point);
  // Lets go of the button that the pointer is on, so that the keyboard can take over.
  void ReleaseTrackedButton();
  // Opens menuLink.
  void QueueLinkRequest(bool newWindow);

  // ---- Focus (player/input) ----------------------------------------------------------------------------

  FocusState focus;

  // Moves the focus as the keyboard does: with a roll-over and the focus frame, or with a text selected.
  void SetFocusObject(DisplayObject* object);
  // Only changes what scripts see as focused, and tells them.
  void SetFocus(DisplayObject* object);
  void SetTextFocus(DisplayObject* object);
  // Takes the selection from the text focus, which is about to move.
  void DeselectFocusedText();
  // Follows a press elsewhere; a selection that the mouse is making keeps the focus.
  void DropIdleTextFocus();
  // The keyboard's counterpart of TrackPointer.
  void TrackFocusObject(DisplayObject& object, bool pressed);
  // Puts the caret at a window point, as the host does before it shows the context menu.
  void FocusTextAtPoint(Point point);
  // For when the window loses the keyboard.
  void ClearFocus();
  // These two bracket the settings panel.
  void SuspendFocus();
  void ResumeFocus();
  void BlinkCaret();
  // The field of the text focus, if any.
  TextField* FocusedField() const;
  bool IsTextFocusSelecting() const;
  void SetTextFocusComposing(bool composing);
  // True while keyboard navigation has an object.
  bool HandleNavigationKey(const KeyEvent& key, FocusExit* exit);
  // Follows a change of the object's geometry.
  void RefreshFocusRect(DisplayObject& object);

  // ---- Drag (player/input) -----------------------------------------------------------------------------

  DragState drag;

  // The limits are in pixels of the clip's parent.
  void StartDrag(Timeline* clip, bool lockCenter, std::optional<Rect> limits);
  void StopDrag();
  // Returns the point as the limits leave it: it stays on the clip.
  Point MoveDraggedClip(Point point);
  void UpdateDropTarget();

  // ---- Built-in classes (builtins/) --------------------------------------------------------------------

  std::unique_ptr<IntervalManager> intervals;
  std::unique_ptr<ProductDownload> productDownload;
  std::unique_ptr<LocalConnection> localConnection;  // Made on first use, as are the next two.
  std::unique_ptr<HostBridge> hostBridge;
  std::unique_ptr<FileReferenceQueue> fileTransfers;

  // ---- Text (text/) ------------------------------------------------------------------------------------

  FocusTextState focusText;

  // ---- Sound (sound/) ----------------------------------------------------------------------------------

  std::unique_ptr<MicrophoneList> microphones;
  SoundTransform soundTransform;                   // Of all its sounds.
  std::vector<RootedPtr<ClipRef>> finishedSounds;  // The Sound objects that are due "onSoundComplete".
  std::atomic<int> soundBufferSeconds = 5;         // The mixer thread reads it.

  // ---- Connections, streams and devices (stream/, video/) ----------------------------------------------

  std::unique_ptr<CameraList> cameras;
  std::unique_ptr<NetConnectionList> netConnections;
  std::unique_ptr<SharedObjectList> sharedObjects;
  std::unique_ptr<SettingsManager> settingsManager;

  // ---- Debugger (debugger/) ----------------------------------------------------------------------------

  std::unique_ptr<DebuggerClient> debugger;
  std::unique_ptr<DebugWorker> debugWorker;
  std::atomic<bool> waitingForScriptThread = false;  // Blocks key input and new action runs.

  void GotoFrameAndRefresh(int frameNumber);

  // ---- Printing (player/printing) ----------------------------------------------------------------------

  bool printing = false;  // While a print job draws, no frame runs.
  std::shared_ptr<PrintJob> printJob;

  // Prints the frames of a clip; of the root movie without one.
  virtual void Print(Timeline* clip, const PrintOptions& options);
  // Sends off what a script has printed. Unless `quiet`, the clips return to their frames.
  void FinishPrintJob(bool quiet = false);
};

}  // namespace lirra
