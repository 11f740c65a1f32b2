// Gives a page shown by a web-page element the object
// window.TSHTMLShapeElement with one method, pageIsDoneLoading(text): a page
// that keeps loading after its load event calls it with "complete" when it is
// ready to be shown. Calls made before the channel is up are kept and sent
// once it is.
(function () {
    'use strict';
    if (window.TSHTMLShapeElement)
        return;
    var bridge = null;
    var pending = [];
    Object.defineProperty(window, 'TSHTMLShapeElement', {
        value: Object.freeze({
            pageIsDoneLoading: function (text) {
                text = String(text);
                if (bridge)
                    bridge.pageIsDoneLoading(text);
                else
                    pending.push(text);
            }
        }),
        writable: false,
        configurable: false
    });
    var connected = false;
    function connect() {
        if (connected || typeof qt === 'undefined' || !qt.webChannelTransport || typeof QWebChannel !== 'function')
            return;
        connected = true;
        new QWebChannel(qt.webChannelTransport, function (channel) {
            bridge = channel.objects.TSHTMLShapeElement;
            var calls = pending;
            pending = [];
            calls.forEach(function (text) { bridge.pageIsDoneLoading(text); });
        });
    }
    connect();
    if (!connected)
        document.addEventListener('DOMContentLoaded', connect);
})();
