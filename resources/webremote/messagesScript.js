// The messages page: each message's fields post their values to
// "message/preview" (the answer shows under the fields) and the Send button
// posts them to "message/send". A body is "uuid=<id>" followed by
// "+<name>=<value>" for every field, each part percent-encoded.

function messageBody(box) {
  var send = box.querySelector('.sendButton');
  var body = 'uuid=' + encodeURIComponent(send.getAttribute('uuid'));
  $all('input[name]', box).forEach(function (field) {
    body += '+' + encodeURIComponent(field.getAttribute('name')) + '=' + encodeURIComponent(field.value);
  });
  return body;
}

function postMessageFields(path, box, done) {
  var request = new XMLHttpRequest();
  request.open('POST', path);
  request.setRequestHeader('Content-Type', 'text/plain;charset=UTF-8');
  request.onload = function () { done(request.status, request.responseText); };
  request.onerror = function () { done(0, ''); };
  request.send(messageBody(box));
}

function updatePreview(box) {
  var preview = box.querySelector('.outputTextPreview');
  if (!preview)
    return;
  postMessageFields('message/preview', box, function (status, text) {
    if (status !== 200)
      return;
    preview.textContent = text.length ? text : 'Output Preview';
    preview.classList.toggle('filled', text.length > 0);
  });
}

function sendMessage(box) {
  var button = box.querySelector('.sendButton');
  var mark = box.querySelector('.sendSuccessCheckmark');
  button.disabled = true;
  mark.classList.remove('shown');
  postMessageFields('message/send', box, function (status) {
    button.disabled = false;
    if (status === 200) {
      mark.classList.add('shown');
      setTimeout(function () { mark.classList.remove('shown'); }, 3000);
    } else {
      button.textContent = 'Not sent';
      setTimeout(function () { button.textContent = 'Send'; }, 3000);
    }
  });
}

document.addEventListener('DOMContentLoaded', function () {
  $all('.message').forEach(function (box) {
    $all('input.tokenField', box).forEach(function (field) {
      field.addEventListener('input', function () { updatePreview(box); });
    });
    box.querySelector('.sendButton').addEventListener('click', function () { sendMessage(box); });
  });
});
