// The web remote's page script: buttons and fields post their action, with
// its argument as "tag", to the open sport ("html/scoreBoard"), and the
// answer updates the page.

// Posts an action; done(status, text) receives the answer.
function postAction(action, tag, done) {
  var body = 'action=' + encodeURIComponent(action);
  if (tag !== undefined && tag !== null)
    body += '+tag=' + encodeURIComponent(String(tag));
  var request = new XMLHttpRequest();
  request.open('POST', '/html/scoreBoard');
  request.setRequestHeader('Content-Type', 'text/plain;charset=UTF-8');
  request.onload = function () { if (done) done(request.status, request.responseText); };
  request.send(body);
}

// An element's action and argument: "name+tag=argument" in its action
// attribute, or the action with its tag attribute.
function actionOf(element) {
  var text = element.getAttribute('action') || '';
  var at = text.indexOf('+tag=');
  if (at >= 0)
    return { action: text.substring(0, at), tag: text.substring(at + 5) };
  return { action: text, tag: element.hasAttribute('tag') ? element.getAttribute('tag') : null };
}

function setActive(element) {
  $all('#homePossession, #visitorPossession').forEach(function (button) { button.classList.remove('active'); });
  element.classList.add('active');
}

function setServe(element) { setActive(element); }

document.addEventListener('click', function (event) {
  var element = event.target.closest ? event.target.closest('button[action]') : null;
  if (!element || element.hasAttribute('data-local'))
    return;
  var posted = actionOf(element);
  if (posted.action === 'showHideScoreBoard')
    posted.tag = element.textContent.indexOf('Show') >= 0 ? 1 : 0;
  if (posted.action === 'homePossession' || posted.action === 'visitorPossession')
    setActive(element);
  postAction(posted.action, posted.tag, function (status, text) {
    if (isClockAction(posted.action))
      followClocksNow();
    if (status !== 200)
      return;
    if (posted.action === 'showHideScoreBoard') {
      element.textContent = text === 'true' ? ' Hide Scoreboard ' : ' Show Scoreboard ';
      return;
    }
    var box = element.getAttribute('associatedValueBox');
    if (box && text !== '' && $id(box))
      $id(box).textContent = text;
  });
});

document.addEventListener('change', function (event) {
  var element = event.target;
  if (element.classList && element.classList.contains('switchButton')) {
    var posted = actionOf(element);
    postAction(posted.action, posted.tag);
  }
});

function setTeamName(index, name) {
  if (name === undefined) {
    var field = $id('team' + index + 'Name');
    name = field ? field.value : '';
  }
  postAction('setTeamName', index + '_' + name);
}

// Time fields take digits, ":" and ".".
function formatTimeString(element, event) {
  var key = event.key || String.fromCharCode(event.which || event.keyCode);
  if (key.length === 1 && !/[0-9:.]/.test(key))
    event.preventDefault();
}

function clockTimes() {
  var start = $id('clockDuration') ? $id('clockDuration').value : '';
  var type = $id('hiddenClockType') ? $id('hiddenClockType').value : '0';
  if (type === '1' && $id('clockEnd'))
    return start + '_' + $id('clockEnd').value;
  return start;
}

// A clock action's answer is the clock's fragment: it goes in, and the
// buttons are told the clocks' state again.
function replaceClock(container) {
  return function (s, t) {
    if (s === 200 && t) $replaceInner(container, t);
    followClocksNow();
  };
}
function startClock() { postAction('startStopClock', null, replaceClock('gameClockContainer')); }
function resetClock() { postAction('resetClock', clockTimes(), replaceClock('gameClockContainer')); }
function updateTimeValues() { if ($id('clockStartSelector')) $id('clockDuration').value = $id('clockStartSelector').value; }
function startTimeOutClock() { postAction('startStopTimeOutClock', null, replaceClock('timeOutClockContainer')); }
function resetTimeOutClock() {
  var value = $id('timeOutDuration') ? $id('timeOutDuration').value : '';
  postAction('resetTimeOutClock', value, replaceClock('timeOutClockContainer'));
}

// The page's clocks follow the game's, wherever they are started or set (this
// page, the operator's screen, a controller). Their times are read from the
// page anew twice a second (a read changes nothing). Each clock's running
// state, which its button says as what a press does ("Start" or "Stop"), is
// asked for when the page opens, after each clock button, when a standing
// clock's time moves or a running one's stands, and every few seconds: each
// question is an action, and the sport saves its game with every action.
var clockFollowing = { timer: null, asking: 0, reading: false, round: 0, shown: {}, askedAt: 0, changedAt: {} };

function isClockAction(action) { return action === 'startClock' || action === 'resetClock' || action === 'clockDuration'; }

// The clocks on the page: its time's element, its start button and how its
// state is asked for.
function pageClocks() {
  var clocks = [];
  if ($id('gameClock') && $id('gameClockButton'))
    clocks.push({ value: 'gameClock', button: $id('gameClockButton'), status: 'clockStatus', tag: null });
  if ($id('timeOutClock') && $id('timeOutClockButton'))
    clocks.push({ value: 'timeOutClock', button: $id('timeOutClockButton'), status: 'timeOutClockStatus', tag: null });
  $all('button[action="startClock"]').forEach(function (button) {
    var box = button.getAttribute('associatedValueBox');
    if (box && $id(box))
      clocks.push({ value: box, button: button, status: 'clockStatus', tag: button.getAttribute('tag') });
  });
  return clocks;
}

function askClockStates() {
  var round = ++clockFollowing.round;
  clockFollowing.askedAt = Date.now();
  pageClocks().forEach(function (clock) {
    ++clockFollowing.asking;
    postAction(clock.status, clock.tag, function (status, text) {
      --clockFollowing.asking;
      // An answer to an older question than the one shown is stale.
      if (status !== 200 || (text !== '1' && text !== '0') || (clockFollowing.shown[clock.value] || 0) > round)
        return;
      clockFollowing.shown[clock.value] = round;
      // The button may have been replaced meanwhile: found again by its clock.
      var now = pageClocks().filter(function (c) { return c.value === clock.value; })[0];
      if (now) now.button.textContent = text === '1' ? 'Stop' : 'Start';
    });
  });
}

// The times as the page has them now; true when a clock's running state
// is to be asked for again.
function readClockTimes(done) {
  if (clockFollowing.reading)
    return;
  clockFollowing.reading = true;
  var request = new XMLHttpRequest();
  request.open('GET', location.href.split('#')[0]);
  request.onloadend = function () {
    clockFollowing.reading = false;
    if (request.status !== 200 || !request.responseText)
      return;
    var page = new DOMParser().parseFromString(request.responseText, 'text/html');
    var now = Date.now(), doubt = false;
    pageClocks().forEach(function (clock) {
      var time = page.getElementById(clock.value);
      var shown = $id(clock.value);
      if (!time || !shown)
        return;
      var running = clock.button.textContent.trim() === 'Stop';
      if (shown.textContent !== time.textContent) {
        shown.textContent = time.textContent;
        clockFollowing.changedAt[clock.value] = now;
        doubt = doubt || !running;
      } else if (running && now - (clockFollowing.changedAt[clock.value] || 0) > 1500) {
        doubt = true;
      }
    });
    done(doubt);
  };
  request.send();
}

function followClocks() {
  if (pageClocks().length === 0)
    return;
  readClockTimes(function (doubt) {
    var since = Date.now() - clockFollowing.askedAt;
    if (clockFollowing.asking <= 0 && ((doubt && since > 1000) || since > 5000))
      askClockStates();
  });
}

// At once, and from there on at the usual pace.
function followClocksNow() {
  if (clockFollowing.timer !== null)
    clearInterval(clockFollowing.timer);
  askClockStates();
  followClocks();
  clockFollowing.timer = setInterval(followClocks, 500);
}

if (document.readyState === 'loading')
  document.addEventListener('DOMContentLoaded', followClocksNow);
else
  followClocksNow();

function setCurrentSet() {
  var chosen = $all('input[name=currentSet]').filter(function (input) { return input.checked; })[0];
  if (chosen) postAction('setCurrentSet', chosen.value);
}
function updateSetScores() { postAction('updateSetScores', null, function (s, t) { if (s === 200 && t) $replaceInner('setScoresContainer', t); }); }

function newBatter() { postAction('newBatter', null, function () { location.reload(); }); }
function updateInningValue(element) { postAction('updateInningTableValue', element.id + ',' + element.value); }

function addPenalty(side) {
  var player = $id('penalty' + side + 'Player').value, time = $id('penalty' + side + 'Time').value;
  postAction('addPenalty', side + '_' + player + '_' + time, function (s, t) { if (s === 200 && t) $replaceInner('penalty' + side + 'Container', t); });
}
function removePenalty(side, index) {
  postAction('removePenalty', side + '_' + index, function (s, t) { if (s === 200 && t) $replaceInner('penalty' + side + 'Container', t); });
}
