// A desktop application, not a browser tab: no reload, zoom, print or
// browser context menu.

function isBlocked(event: KeyboardEvent): boolean {
  const key = event.key.toLowerCase();
  const command = event.ctrlKey || event.metaKey;
  if (key === 'f5') return true;
  if (!command) return false;
  return key === 'r' || key === 'p' || key === '+' || key === '=' || key === '-' || key === '0';
}

export function blockBrowserKeys(): void {
  window.addEventListener(
    'keydown',
    (event) => {
      if (isBlocked(event)) {
        event.preventDefault();
        event.stopPropagation();
      }
    },
    { capture: true },
  );
  window.addEventListener('contextmenu', (event) => event.preventDefault(), { capture: true });
}
