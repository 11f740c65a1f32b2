// A few DOM helpers shared by the web remote's pages (our own, no library).
function $id(id) { return document.getElementById(id); }
function $all(selector, root) { return Array.prototype.slice.call((root || document).querySelectorAll(selector)); }
function $replaceInner(id, html) { var box = $id(id); if (box) box.innerHTML = html; }
