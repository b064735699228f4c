// SPDX-License-Identifier: GPL-3.0-or-later
#include "hit_runs_script.h"

namespace torvik::ui {

namespace {

// Blink lays out and paints every hit of a big page before its first frame
// unless that frame slips in early; runs with content-visibility skip style,
// layout and paint while off screen. The first hundred hits stay as they are
// (they fill the first screen), and give the height that the skipped runs
// hold in their place; once a run has been shown, its real height is kept
// ("auto"), so scrolling back does not jump. Hits not in a list keep their
// marker inside the box, so the run's paint containment clips nothing.
constexpr char kSource[] = R"JS(
(function () {
  if (location.protocol !== 'file:' || !/\/temp\.html$/.test(location.pathname)) return;
  var RUN = 100;
  var list = null, first = null, headEnd = null, done = null, unsized = [], perHit = 0;
  var parsed = false;
  // The next hundred hits (fewer at the end) from `node` on, with the nodes
  // between them and the line end after the last one.
  function hitsFrom(node) {
    var hits = 0, last = null, nodes = [];
    for (; node && hits < RUN; node = node.nextSibling) {
      nodes.push(node);
      if (node.nodeName === 'LI') { ++hits; last = node; }
    }
    while (nodes.length && nodes[nodes.length - 1] !== last) nodes.pop();
    if (last && last.nextSibling && last.nextSibling.nodeType === Node.TEXT_NODE)
      nodes.push(last.nextSibling);
    return {hits: hits, last: last, nodes: nodes};
  }
  function size(run) {
    run.style.containIntrinsicSize = 'auto 1px auto ' + (run.hits * perHit) + 'px';
  }
  function wrap() {
    if (!list) {
      var hit = document.querySelector('body li');
      if (!hit || /^(OL|UL|MENU)$/.test(hit.parentNode.nodeName)) return;
      list = hit.parentNode;
      first = hit;
    }
    if (!headEnd) {
      var head = hitsFrom(first);
      if (head.hits < RUN) return;
      headEnd = done = head.last;
    }
    for (;;) {
      // Past the last node already handled: the parser appends after it.
      var found = hitsFrom(done.nextSibling);
      if (found.hits === 0 || (found.hits < RUN && !parsed)) break;
      var run = document.createElement('div');
      run.style.contentVisibility = 'auto';
      run.hits = found.hits;
      if (perHit) size(run); else unsized.push(run);
      var after = found.nodes[found.nodes.length - 1].nextSibling;
      run.append.apply(run, found.nodes);
      list.insertBefore(run, after);
      done = run;
    }
    // Measured once the rest is in runs, so that only the first hundred are laid out.
    if (!perHit) {
      perHit = (headEnd.getBoundingClientRect().bottom - first.getBoundingClientRect().top) / RUN;
      unsized.forEach(size);
      unsized = [];
    }
  }
  // Runs are made just before each frame and once the page is parsed, so
  // nothing watches every node the parser adds.
  function frame() {
    wrap();
    if (!parsed) requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
  document.addEventListener('DOMContentLoaded', function () { parsed = true; wrap(); });
})();
)JS";

}  // namespace

QWebEngineScript HitRunsScript() {
    QWebEngineScript script;
    script.setName(QStringLiteral("hit-runs"));
    script.setSourceCode(QString::fromUtf8(kSource));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

}  // namespace torvik::ui
