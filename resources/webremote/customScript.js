// The custom sport page: value and time editors, and new game by group.
function edit(element, editorId) {
  var editor = $id(editorId);
  if (!editor) return;
  editor.value = element.textContent;
  editor.hidden = false;
  element.hidden = true;
  editor.focus();
  editor.select();
}

function endEdit(editor, boxId) {
  editor.hidden = true;
  if ($id(boxId)) $id(boxId).hidden = false;
}

function executeKeyDownForValueEdit(event, editor, boxId, tag) {
  if (event.keyCode === 27) { endEdit(editor, boxId); return; }
  if (event.keyCode !== 13) return;
  postAction('setValue', tag + ',' + editor.value, function (status, text) {
    if (status === 200 && text !== '' && $id(boxId)) $id(boxId).textContent = text;
  });
  endEdit(editor, boxId);
}

function executeKeyDownForTimeEdit(event, editor, boxId, tag) {
  if (event.keyCode === 27) { endEdit(editor, boxId); return; }
  if (event.keyCode !== 13) return;
  postAction('clockDuration', tag + ',' + editor.value, function (status, text) {
    if (status === 200 && text !== '' && $id(boxId)) $id(boxId).textContent = text;
  });
  endEdit(editor, boxId);
}

function newGame(group) { postAction('newGame', group, function () { location.reload(); }); }
