// The screen shown until the application's own screens exist: the
// lettermark and the product's name.
import { osLocale, osType } from '../core/desktop';
import { host } from '../core/host';

export const LOGO_URL = '/assets/logos/tv-lettermark-logo.png';

export function renderStartScreen(root: HTMLElement): void {
  const screen = document.createElement('main');
  screen.className = 'start-screen';

  const logo = document.createElement('img');
  logo.src = LOGO_URL;
  logo.alt = '';
  logo.className = 'start-screen__logo';

  const name = document.createElement('h1');
  name.textContent = 'Tavlora';

  const status = document.createElement('p');
  status.className = 'start-screen__status';
  status.setAttribute('role', 'status');

  screen.append(logo, name, status);
  root.replaceChildren(screen);

  if (host()) {
    Promise.all([osType(), osLocale()])
      .then(([type, locale]) => {
        status.textContent = [type, locale].filter(Boolean).join(' · ');
      })
      .catch(() => {});
  }
}

export function showStatus(text: string): void {
  const status = document.querySelector<HTMLElement>('.start-screen__status');
  if (status) status.textContent = text;
}
