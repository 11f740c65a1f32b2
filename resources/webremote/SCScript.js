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

function startClock() { postAction('startStopClock', null, function (s, t) { if (s === 200 && t) $replaceInner('gameClockContainer', t); }); }
function resetClock() { postAction('resetClock', clockTimes(), function (s, t) { if (s === 200 && t) $replaceInner('gameClockContainer', t); }); }
function updateTimeValues() { if ($id('clockStartSelector')) $id('clockDuration').value = $id('clockStartSelector').value; }
function startTimeOutClock() { postAction('startStopTimeOutClock', null, function (s, t) { if (s === 200 && t) $replaceInner('timeOutClockContainer', t); }); }
function resetTimeOutClock() {
  var value = $id('timeOutDuration') ? $id('timeOutDuration').value : '';
  postAction('resetTimeOutClock', value, function (s, t) { if (s === 200 && t) $replaceInner('timeOutClockContainer', t); });
}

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
